// table_snapshot.h: the table at one moment as a sighted player sees it: what each
// card shows, the points, what the markers mean and whether the result shows. A
// plain record; what a screen reader is told is made from it.
#pragma once

#include <array>

#include "game/table_constants.h"
#include "game/table_operations.h"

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
};

}  // namespace trinero
