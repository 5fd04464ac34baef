// table_snapshot.h: the table at one moment as a sighted player sees it: what each
// card shows, the points, what the markers mean and whether the result shows. It
// follows from the table's record alone; what a screen reader is told is made from it.
#pragma once

#include <array>
#include <cstdint>

#include "game/game_table.h"

namespace trinero {

struct CardView {
  bool faceUp = false;  // its number and picture show (taken cards stay up)
  bool taken = false;
  bool locked = true;  // it takes no click
  int number = 0;      // the number printed on it while it is face up, else 0
};

struct TableSnapshot {
  std::array<CardView, kCards> cards{};
  std::array<int, kPlayers> points{};
  std::array<Marker, kPlayers> markers{};
  bool banner = false;  // the result shows
  int deals = 0;        // deals since start-up: a new one is a new game

  // Until the first deal the window shows the controls as they were built (a
  // start-up that stopped early leaves them so), which mean nothing yet: every card
  // is locked, no marker means anything and the banner is hidden.
  bool dealt() const { return deals > 0; }
};

// What the table operations have left on the window, worked out from the record:
// a card is up while it is in the try or taken, and locked while it is up, while a
// miss shows, and through the computer's turn; the markers show whose turn it is,
// or the winner once every pair is taken, when the banner shows too.
TableSnapshot snapshotOf(const GameState& state, std::int32_t deals);

}  // namespace trinero
