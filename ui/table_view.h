// table_view.h: what the screen reader's layer may ask of the window: the table as
// it stands, made from the game's state, the controls that show each part of it,
// and a press on a card.
#pragma once

#include <array>

#include "game/table_constants.h"
#include "game/table_snapshot.h"

class QWidget;

namespace trinero {

class AnnouncementBoard;

// The controls that show each part of the table, to know a control by.
struct TableControls {
  QWidget* area = nullptr;   // the scrolled area around the table, which has the focus
  QWidget* table = nullptr;  // the table itself, holding the controls below
  std::array<QWidget*, kCards> cards{};
  std::array<QWidget*, kPlayers> markers{};
  std::array<QWidget*, kPlayers> scores{};
  QWidget* banner = nullptr;
  AnnouncementBoard* board = nullptr;  // the notifications, under the table
};

class TableView {
 public:
  virtual TableSnapshot snapshot() const = 0;
  virtual const TableControls& controls() const = 0;
  // A screen reader's press on card p: a click on it, handled as any click is. The
  // layer offers it only while the card takes clicks.
  virtual void pressCard(int p) = 0;

 protected:
  ~TableView() = default;
};

}  // namespace trinero
