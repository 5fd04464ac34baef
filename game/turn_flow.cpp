// turn_flow.cpp: the turn-back after a miss or the last pair, the table lock,
// and the mode commands that hand 2P to a person or the computer.
#include "game/after_event.h"

namespace trinero {

void GameTable::Tmr_backTimer() {
  const AfterEvent check(*this);
  table_.SetBackTimer(false);
  s_.up_count = 0;
  if (s_.pair_made == 0) {
    s_.turn += 1;
    if (s_.turn == kPlayers || s_.game_end == 1) s_.turn = 0;
    if (s_.game_end == 0) {
      if (s_.turn == 0) {
        table_.SetMarkers(Marker::Turn, Marker::None);
      } else {
        table_.SetMarkers(Marker::None, Marker::Turn);
      }
    }
  }
  for (std::int32_t p = 0; p < kCards; ++p) {
    if (s_.card_taken[p] == 0) table_.FaceDown(p);
  }
  if (s_.mode == kModeTwoPlayers || s_.turn == 0) {
    table_.SetModeMenu(true);
    LockCards(0);
  } else {
    StartCpTurn();
  }
}

void GameTable::LockCards(std::int32_t lock) {
  if (lock == 1) {
    for (std::int32_t p = 0; p < kCards; ++p) table_.LockCard(p);
  } else if (lock == 0) {
    for (std::int32_t p = 0; p < kCards; ++p) {
      if (s_.card_taken[p] == 0) table_.UnlockCard(p);
    }
  }
}

void GameTable::chooseMode(std::int32_t m) {
  const AfterEvent check(*this);
  const bool computerPlaying = computerMayPlay();
  table_.CheckModeItem(m);
  s_.mode = m;
  // The computer takes over at once only when it is 2P's move right now; a
  // pending turn-back (a miss, or the game's last pair) hands over by itself.
  if (m > kModeTwoPlayers && computerMayPlay()) StartCpTurn();
  // "２P" reaching the table in the middle of the computer's try (a menu that
  // was open before the table was locked): a person as 2P takes the try over
  // where it stands, so the table is never left locked with no timer running.
  if (m == kModeTwoPlayers && computerPlaying) HandCpTurnToPerson();
}

void GameTable::HandCpTurnToPerson() {
  table_.SetCpTimer(false);
  LockCards(0);
  // The computer's first card of the try stays up and is the person's first.
  for (std::int32_t i = 0; i < s_.up_count; ++i) table_.LockCard(s_.up_card[i]);
  table_.SetModeMenu(true);
}

bool GameTable::computerMayPlay() const {
  return s_.turn == 1 && s_.mode > kModeTwoPlayers && s_.game_end == 0 &&
         s_.up_count < kCardsPerTry;
}

}  // namespace trinero
