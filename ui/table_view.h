// table_view.h: the table as the window shows it, read only: what each card shows,
// the points, what the markers mean and whether the result shows. The screen
// reader's layer learns the table from here, never from the controls' texts.
#pragma once

#include <array>

#include "game/table_constants.h"
#include "game/table_operations.h"

class QWidget;

namespace trinero {

struct CardView {
  bool faceUp = false;  // its number and picture show (taken cards stay up)
  bool taken = false;
  bool locked = true;  // it takes no click
  int number = 0;      // the number printed on it while it is face up, else 0
};

// The controls that show each part of the table, to know a control by.
struct TableControls {
  QWidget* area = nullptr;   // the scrolled area around the table, which has the focus
  QWidget* table = nullptr;  // the table itself, holding the controls below
  std::array<QWidget*, kCards> cards{};
  std::array<QWidget*, kPlayers> markers{};
  std::array<QWidget*, kPlayers> scores{};
  QWidget* banner = nullptr;
};

class TableView {
 public:
  virtual CardView card(int p) const = 0;
  virtual int points(int player) const = 0;
  virtual Marker marker(int player) const = 0;
  virtual bool bannerShown() const = 0;
  // Counts the deals since start-up: a new one is a new game.
  virtual int deals() const = 0;
  virtual const TableControls& controls() const = 0;

 protected:
  ~TableView() = default;
};

}  // namespace trinero
