// computer_choice.cpp: the computer's card choice: the highest known pair when
// the roll allows it, otherwise a random unseen card, otherwise any card left.
#include "cpu/computer_choice.h"

namespace trinero {

namespace {

constexpr std::int32_t kRollRange = 100;

// A card may be chosen as long as it is not the card already up in this try.
bool notTheCardUp(const ChoiceView& view, std::int32_t p) {
  return view.up_count == 0 || (view.up_count == 1 && p != view.up_card[0]);
}

template <typename Accept>
std::int32_t drawUntil(const RandomBelowFn& randomBelow, Accept accept) {
  for (;;) {
    const std::int32_t r = randomBelow(kCards);
    if (accept(r)) return r;
  }
}

}  // namespace

std::int32_t ChooseCard(const ChoiceView& view, const RandomBelowFn& randomBelow) {
  // Remembered cards still on the table, per picture.
  std::array<std::int32_t, kPictures> remembered{};
  for (std::int32_t p = 0; p < kCards; ++p) {
    if (view.card_taken[p] != 0 || view.cp_memory[p] < 0) continue;
    ++remembered[view.cp_memory[p]];
  }

  // The highest-numbered picture with both cards remembered wins.
  bool pairKnown = false;
  std::int32_t pairPicture = 0;
  for (std::int32_t k = 0; k < kPictures; ++k) {
    if (remembered[k] == kCardsPerPicture) {
      pairKnown = true;
      pairPicture = k;
    }
  }

  // The last candidate wins: the higher position of the pair.
  std::int32_t chosen = 0;
  if (pairKnown) {
    for (std::int32_t p = 0; p < kCards; ++p) {
      if (view.cp_memory[p] == pairPicture && view.card_taken[p] == 0 && notTheCardUp(view, p)) {
        chosen = p;
      }
    }
  }

  // The roll is drawn at every choice, used or not.
  const std::int32_t roll = randomBelow(kRollRange);
  if (roll > view.threshold) pairKnown = false;
  if (pairKnown) return chosen;

  bool everySeen = true;
  for (std::int32_t p = 0; p < kCards; ++p) {
    if (view.cp_memory[p] == kUnseen) everySeen = false;
  }

  if (!everySeen) {
    return drawUntil(randomBelow, [&](std::int32_t r) {
      return view.cp_memory[r] == kUnseen && notTheCardUp(view, r);
    });
  }
  return drawUntil(randomBelow, [&](std::int32_t r) {
    return view.card_taken[r] == 0 && notTheCardUp(view, r);
  });
}

}  // namespace trinero
