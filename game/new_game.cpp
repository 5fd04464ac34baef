// new_game.cpp: start-up, a new game and the deal.
#include "game/after_event.h"

namespace trinero {

void GameTable::InitGame() {
  const AfterEvent check(*this);
  s_.mode = kModeTwoPlayers;
  for (std::int32_t m = 1; m < kModes; ++m) s_.cp_rate[m] = kLevelValues[m];
  table_.OpenSounds();
  table_.CheckModeItem(kModeTwoPlayers);
  table_.LoadPictures();
  NewGame();
}

void GameTable::NewGame() {
  const AfterEvent check(*this);
  // The new game counts from its first table operation: what the table shows while
  // it is cleared and dealt is this game's, not the last one's.
  ++deals_;
  // A new game starts clean: a turn-back or a computer try left over from the
  // old game must not reach into the new one.
  table_.SetBackTimer(false);
  table_.SetCpTimer(false);
  table_.SetModeMenu(true);

  for (std::int32_t p = 0; p < kCards; ++p) s_.card_taken[p] = 0;
  for (std::int32_t p = 0; p < kCards; ++p) s_.cp_memory[p] = kUnseen;
  s_.game_end = 0;
  s_.turn = 0;
  s_.pair_made = 0;
  s_.up_count = 0;
  s_.point[0] = 0;
  s_.point[1] = 0;
  table_.ShowPoints(s_.point[0], s_.point[1]);
  table_.SetMarkers(Marker::Turn, Marker::None);
  table_.HideBanner();
  LockCards(0);
  DealCards();
  table_.DrawFaces(s_.card_pic);
  table_.SetNumbers(s_.card_pic);
}

void GameTable::DealCards() {
  SeedRandom();
  std::array<std::int32_t, kPictures> dealt{};
  for (std::int32_t p = 0; p < kCards; ++p) {
    for (;;) {
      const std::int32_t k = RandomBelow(kPictures);
      if (dealt[k] == kCardsPerPicture) continue;
      s_.card_pic[p] = k;
      ++dealt[k];
      break;
    }
  }
}

void GameTable::SeedRandom() {
  // time() truncated to 32 bits, as the game has always seeded its deals.
  random_.seed(static_cast<std::uint32_t>(clock_.now()));
}

}  // namespace trinero
