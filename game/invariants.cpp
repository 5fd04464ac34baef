// invariants.cpp: what must hold of a table between events, checked in one
// place: by the random-play tests, and after every event in debug builds.
#include <string>

#include "game/game_table.h"

namespace trinero {

namespace {

bool isFlag(std::int32_t v) {
  return v == 0 || v == 1;
}

std::string at(const char* what, std::int32_t p) {
  return std::string(what) + " " + std::to_string(p);
}

}  // namespace

std::string GameTable::CheckInvariants() const {
  const GameState& s = s_;
  std::array<std::int32_t, kPictures> placed{}, taken{};
  std::int32_t takenCards = 0;
  for (std::int32_t p = 0; p < kCards; ++p) {
    const std::int32_t k = s.card_pic[p];
    if (k < 0 || k >= kPictures) return at("card_pic out of range at", p);
    if (!isFlag(s.card_taken[p])) return at("card_taken not a flag at", p);
    ++placed[k];
    taken[k] += s.card_taken[p];
    takenCards += s.card_taken[p];
    if (s.cp_memory[p] != kUnseen && s.cp_memory[p] != k) return at("cp_memory wrong at", p);
    if (s.card_taken[p] == 1 && s.cp_memory[p] != k) return at("taken card not remembered:", p);
  }

  // 1. The deal.
  const bool dealt = placed[0] != kCards;
  if (dealt) {
    for (std::int32_t k = 0; k < kPictures; ++k) {
      if (placed[k] != kCardsPerPicture) return at("wrong number of cards of picture", k);
    }
  } else if (s.up_count != 0 || takenCards != 0) {
    return "a card is up or taken before the first deal";
  }

  // 2. The try.
  if (s.up_count < 0 || s.up_count > kCardsPerTry) return "up_count out of range";
  for (std::int32_t i = 0; i < s.up_count; ++i) {
    const std::int32_t p = s.up_card[i];
    if (p < 0 || p >= kCards) return "up_card out of range";
    if (s.card_taken[p] == 1) return at("a taken card is up in the try:", p);
    if (s.cp_memory[p] != s.card_pic[p]) return at("a card up is not remembered:", p);
  }
  if (s.up_count == kCardsPerTry && s.up_card[0] == s.up_card[1]) return "one card up twice";

  // 3 and 4. Pairs, points and the end.
  for (std::int32_t k = 0; k < kPictures; ++k) {
    if (dealt && taken[k] != 0 && taken[k] != kCardsPerPicture) return at("half a pair taken:", k);
  }
  if (s.point[0] < 0 || s.point[1] < 0 || s.point[0] + s.point[1] > kPictures) {
    return "points out of range";
  }
  if (takenCards != kCardsPerPicture * (s.point[0] + s.point[1])) {
    return "taken cards and points disagree";
  }
  if (!isFlag(s.game_end) || (s.game_end == 1) != (takenCards == kCards)) {
    return "game_end and the taken cards disagree";
  }

  // 6. Flags and ranges.
  if (!isFlag(s.turn) || !isFlag(s.pair_made)) return "turn or pair_made not a flag";
  if (s.mode < 0 || s.mode >= kModes) return "mode out of range";
  if (s.cp_step < 0 || s.cp_step > kCardsPerTry) return "cp_step out of range";

  // 7. The levels.
  const std::array<std::int32_t, kModes> unset{};
  if (s.cp_rate != unset && s.cp_rate != kLevelValues) return "cp_rate changed";
  return {};
}

}  // namespace trinero
