// accessibility.h: the table as a screen reader meets it. Every card is a button named
// with its place and what shows on it; the points, turn markers and banner say what
// they mean; what happens is told as it happens; nothing of a face-down card, its
// number or its picture, is exposed.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <chrono>
#include <optional>

#include "ui/table_view.h"

class QObject;

namespace trinero {

// Gives the table's controls their accessible interfaces. The window calls it before
// it builds its first control; it installs once per program.
void installAccessibility();

// The table at one moment, as a sighted player sees it.
struct TableSnapshot {
  std::array<CardView, kCards> cards{};
  std::array<int, kPlayers> points{};
  std::array<Marker, kPlayers> markers{};
  bool banner = false;
  int deals = 0;

  static TableSnapshot of(const TableView& view);
};

// The names are plain words and numbers: a screen reader reads punctuation aloud.
// Card p (0..19) by its place in reading order, then "裏向き" while it is face down,
// or the number it shows, and "取得済み" once its pair is taken:
// "カード 8 2行 3列 裏向き", "カード 8 2行 3列 7 取得済み".
QString cardName(int p, const CardView& card);
// A marker: "1Pの番", "1Pの勝ち", "1P 引き分け", or nothing while it is empty.
QString markerName(const TableSnapshot& table, int player);
// The banner: "1P WIN", "2P WIN" or "DRAW" while it shows, else nothing.
QString bannerName(const TableSnapshot& table);
// Whose turn it is or how the game ended, and the points: "1Pの番 1P 0点 2P 0点".
QString tableStatus(const TableSnapshot& table);

// What a player sees happen from one look at the table to the next, in a sighted
// player's words: "1P カード 8 は 7", "ペア 1P 1点", "裏向き 2Pの番", "1Pの勝ち",
// "新しいゲーム 1Pの番". Empty when nothing a player would remark on changed.
QString describeChange(const TableSnapshot& before, const TableSnapshot& after);

// How many notifications take turns: a screen reader reads a notification's text
// when it comes to its event, which may be after the next event; the text it reads
// must still be that event's.
inline constexpr int kNotifications = 8;

// Whether two D-Bus addresses name the same bus: the same transport and the same
// key=value pairs in any order, the server's guid aside.
bool sameBusAddress(const QString& a, const QString& b);

// Tells a screen reader what an event changed. The window calls announce() when
// each event has been handled, so what is told is the table as the player now sees
// it. Each card, score panel, marker or the banner whose name changed gets a
// name-change event; the focused area around the table carries the game's title and
// its status; and what happened is shown as a notification, which a screen reader
// speaks at once wherever its user is reviewing. The table's controls never change
// their showing or visible states: a screen reader keeps what it was once told of
// those, and a toolkit can tell it a change of only one of them.
class TableAnnouncer {
 public:
  explicit TableAnnouncer(const TableView& view);
  void announce();

  // For tests on a platform with no accessibility bridge: tell as if a screen
  // reader listened.
  static void assumeListening(bool on);

 private:
  static bool listening();
  void tellStatus(const TableSnapshot& now);
  void tell(const QString& news, const TableSnapshot& before, const TableSnapshot& now);
  void showWaiting();
  // Marks the notifications that tell a card now face down for emptying a while
  // later; a new deal empties them all at once.
  void forgetSoon(const TableSnapshot& before, const TableSnapshot& now);
  void forgetDue();
  void forgetAll();
  void empty(int notification);

  const TableView& view_;
  bool first_ = true;  // no name told yet to the screen reader now listening
  bool seen_ = false;  // last_ holds the table after an event
  TableSnapshot last_;
  std::array<QString, kCards + 2 * kPlayers + 1> names_{};
  QPointer<QObject> board_;    // holds the notifications, under the table
  int next_ = 0;               // the notification to use next
  QPointer<QObject> waiting_;  // a notification not shown yet
  QTimer settle_;
  QTimer forget_;  // runs until the next notification is due to be emptied
  // When each notification is to be emptied; none while it tells no card turned back.
  std::array<std::optional<std::chrono::steady_clock::time_point>, kNotifications> forgetAt_{};
};

}  // namespace trinero
