// turn_up.cpp: turning a card up, judging the two cards of a try, and the
// result once the last pair is taken.
#include "game/after_event.h"

namespace trinero {

void GameTable::TurnUp(std::int32_t p) {
  const AfterEvent check(*this);
  table_.PlayTurnUp();
  s_.up_card[s_.up_count] = p;
  s_.up_count += 1;
  s_.cp_memory[p] = s_.card_pic[p];
  table_.FaceUp(p);
  table_.LockCard(p);
  if (s_.up_count == kCardsPerTry) JudgePair();
}

void GameTable::JudgePair() {
  const std::int32_t first = s_.up_card[0];
  const std::int32_t second = s_.up_card[1];
  const bool pair = s_.card_pic[first] == s_.card_pic[second];
  if (pair) {
    table_.PlayOk();
    s_.pair_made = 1;
    s_.card_taken[first] = 1;
    s_.card_taken[second] = 1;
    s_.point[s_.turn] += 1;
    table_.ShowPoints(s_.point[0], s_.point[1]);
    s_.up_count = 0;
    CheckEnd();
    if (s_.game_end == 0 && s_.mode > kModeTwoPlayers && s_.turn == 1) {
      // The computer goes on; its timer is running already and keeps its rhythm.
      s_.cp_step = 0;
      table_.SetCpTimer(true);
    }
  }
  if (!pair || s_.game_end == 1) {
    s_.pair_made = 0;
    table_.SetBackTimer(true);
    // The two cards of a miss are shown for a second; no third card may come
    // up meanwhile, so the table stays locked until the turn-back. Locking
    // after the timer starts keeps that second exact.
    if (!pair) LockCards(1);
  }
}

void GameTable::CheckEnd() {
  std::int32_t taken = 0;
  for (std::int32_t p = 0; p < kCards; ++p) {
    if (s_.card_taken[p] == 1) ++taken;
  }
  if (taken != kCards) return;
  s_.game_end = 1;
  if (s_.point[0] > s_.point[1]) {
    table_.SetMarkers(Marker::Winner, Marker::None);
    table_.ShowBanner("1P WIN!");
  } else if (s_.point[0] < s_.point[1]) {
    table_.SetMarkers(Marker::None, Marker::Winner);
    table_.ShowBanner("2P WIN!");
  } else {
    table_.SetMarkers(Marker::Winner, Marker::Winner);
    table_.ShowBanner("DRAW");
  }
}

}  // namespace trinero
