// computer_choice.h: how the computer picks its next card from what it
// remembers of the table and the chance its level gives it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "game/table_constants.h"

namespace trinero {

// What the computer may look at when it chooses one card.
struct ChoiceView {
  const CardRow& card_taken;
  const CardRow& cp_memory;
  std::int32_t up_count;
  const std::array<std::int32_t, kCardsPerTry>& up_card;
  std::int32_t threshold;  // highest roll 0..99 at which a known pair is used
};

// Draws the next random number below n from the game's one generator.
using RandomBelowFn = std::function<std::int32_t(std::int32_t)>;

// The position to turn up next. The caller guarantees a choice is possible:
// at most one card up and at least one more card on the table.
std::int32_t ChooseCard(const ChoiceView& view, const RandomBelowFn& randomBelow);

}  // namespace trinero
