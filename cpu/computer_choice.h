// computer_choice.h: how the computer picks its next card from what it
// remembers of the table and the chance its level gives it. The program hands
// ChooseCard to its table as the computer player.
#pragma once

#include <cstdint>

#include "game/computer_player.h"

namespace trinero {

// The position to turn up next. The caller guarantees a choice is possible:
// at most one card up and at least one more card on the table.
std::int32_t ChooseCard(const ChoiceView& view, const RandomBelowFn& randomBelow);

}  // namespace trinero
