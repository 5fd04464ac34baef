// computer_player.h: what the table gives the computer player when it is to
// choose a card, and the shape of that choice. The table plays the computer's
// turn; which card it turns up is the player's own affair.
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

// The computer player: the position to turn up next, given at most one card
// up and at least one more card on the table.
using ChooseCardFn = std::int32_t (*)(const ChoiceView& view, const RandomBelowFn& randomBelow);

}  // namespace trinero
