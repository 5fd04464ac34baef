// announcer.h: tells a screen reader what each event changed, and forgets in time
// what it told of cards turned back. Its times run on the schedule it is given.
#pragma once

#include <QString>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "ui/announcement_board.h"
#include "ui/schedule.h"
#include "ui/table_view.h"
#include "ui/table_words.h"

class QAccessibleEvent;

namespace trinero {

// The announcer's line to a screen reader: whether one listens now, and the events
// that tell it what changed.
class ScreenReaderLine {
 public:
  virtual ~ScreenReaderLine() = default;
  virtual bool listening() const = 0;
  virtual void send(QAccessibleEvent& event) = 0;
};

// The program's: through Qt's accessibility bridge.
class AccessibilityBridgeLine : public ScreenReaderLine {
 public:
  bool listening() const override;
  void send(QAccessibleEvent& event) override;
};

// The window calls announce() when each event has been handled, so what is told is
// the table as the player now sees it. Each card, score panel, marker or the banner
// whose name changed gets a name-change event; the focused area around the table
// carries the game's title and its status; and what happened is shown as a
// notification, which a screen reader speaks at once wherever its user is reviewing.
// The table's controls never change their showing or visible states: a screen reader
// keeps what it was once told of those, and a toolkit can tell it a change of only one
// of them.
class TableAnnouncer {
 public:
  // A new deal changes every card at once, and a screen reader overrun by changes
  // drops the notifications among them: its news waits this long.
  static constexpr std::chrono::milliseconds kSettle{1500};
  // A notification that tells the number of a card since turned back is emptied this
  // long after the turn-back, so that a screen reader running late still speaks it.
  static constexpr std::chrono::milliseconds kForget{5000};

  TableAnnouncer(const TableView& view, Schedule& schedule, ScreenReaderLine& line);
  void announce();

 private:
  void tellNames(const TableSnapshot& now);
  void tellStatus(const TableSnapshot& now);
  void tell(const QString& news, const TableSnapshot& before, const TableSnapshot& now);
  void showUnshown();
  void forgetSoon(const TableSnapshot& before, const TableSnapshot& now);
  void forgetDue();
  void forgetAll();
  void empty(int notification);
  AnnouncementBoard& board() const { return *view_.controls().board; }

  const TableView& view_;
  Schedule& schedule_;
  ScreenReaderLine& line_;
  std::optional<TableSnapshot> last_;  // the table as the last event left it
  // No screen reader listened at the last event: the one listening now has been told
  // no name yet.
  bool newListener_ = true;
  // Each control's name as last told, in reading order.
  std::array<QString, kTableControls> names_{};
  int nextNote_ = 0;                 // the notification to use next
  Notification* unshown_ = nullptr;  // one with news not shown yet
  std::unique_ptr<OneShot> settle_;  // runs while news waits after a new deal
  std::unique_ptr<OneShot> forget_;  // runs until the next notification is due to be emptied
  // When each notification is to be emptied; none while it tells no card turned back.
  std::array<std::optional<Instant>, kNotifications> forgetAt_{};
};

}  // namespace trinero
