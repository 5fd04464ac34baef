// When a screen reader is told what, on virtual time: the news of each event in the
// notifications that take turns, the news of a new deal held back while the table
// settles, the names told again to a screen reader that has just come, and the
// numbers of cards turned back forgotten each in its own time. The table is a
// stand-in window whose snapshot the test writes; the events are caught before they
// reach any accessibility bridge.
#include "ui/announcer.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointer>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "ui/accessible_table.h"
#include "virtual_schedule.h"

using namespace std::chrono_literals;
using trinero::AnnouncementBoard;
using trinero::CardView;
using trinero::kCards;
using trinero::kNotifications;
using trinero::Marker;
using trinero::Notification;
using trinero::TableAnnouncer;
using trinero::TableSnapshot;
using trinero::testing::VirtualSchedule;

namespace {

// A window that shows a table the test writes by hand: the controls a screen reader
// reads, in place, and the snapshot they are named from.
class TableStandIn : public QWidget, public trinero::TableView {
 public:
  TableStandIn() {
    controls_.area = new QWidget(this);
    controls_.table = new QWidget(controls_.area);
    for (QWidget*& card : controls_.cards) card = new QWidget(controls_.table);
    for (QWidget*& marker : controls_.markers) marker = new QWidget(controls_.table);
    for (QWidget*& score : controls_.scores) score = new QWidget(controls_.table);
    controls_.banner = new QWidget(controls_.table);
    controls_.board = new AnnouncementBoard(controls_.table);
  }
  TableSnapshot snapshot() const override { return table; }
  const trinero::TableControls& controls() const override { return controls_; }
  void pressCard(int p) override { pressed << p; }

  TableSnapshot table;
  QList<int> pressed;  // the cards a screen reader pressed

 private:
  trinero::TableControls controls_;
};

// An event the announcer sent, and what it was about.
struct Sent {
  QPointer<QObject> object;
  QAccessible::Event type;
};

// A screen reader's line that keeps every event sent on it.
class LineStandIn : public trinero::ScreenReaderLine {
 public:
  bool listening() const override { return on; }
  void send(QAccessibleEvent& event) override { sent.push_back({event.object(), event.type()}); }

  bool on = true;
  std::vector<Sent> sent;
};

// A fresh deal with 1P to move; `deals` counts it.
TableSnapshot fresh(int deals) {
  TableSnapshot table;
  table.deals = deals;
  table.markers = {Marker::Turn, Marker::None};
  for (CardView& card : table.cards) card.locked = false;
  return table;
}

// The table with card p turned up showing `number`.
TableSnapshot turnedUp(TableSnapshot table, int p, int number) {
  table.cards[p].faceUp = true;
  table.cards[p].locked = true;
  table.cards[p].number = number;
  return table;
}

// The turn-back after a miss: the cards not taken face down, the turn passed.
TableSnapshot turnedBack(TableSnapshot table) {
  for (CardView& card : table.cards) {
    if (card.taken) continue;
    card = CardView{};
    card.locked = false;
  }
  std::swap(table.markers[0], table.markers[1]);
  return table;
}

// A stand-in table, its announcer on virtual time, and every event it sends.
class Stand {
 public:
  Stand() { trinero::installTableInterfaces(); }

  // The window calls the announcer after each event, the table as the event left it.
  void event(const TableSnapshot& table) {
    window.table = table;
    announcer.announce();
  }

  Notification* note(int i) const { return window.controls().board->note(i); }
  QStringList texts() const {
    QStringList all;
    for (int i = 0; i < kNotifications; ++i) all << note(i)->text();
    return all;
  }
  bool tells(const QString& words) const {
    const QStringList all = texts();
    return std::any_of(all.begin(), all.end(), [&](const QString& t) { return t.contains(words); });
  }
  // The events sent about `object` since the last look, in order; forgets them.
  QList<QAccessible::Event> about(const QObject* object) {
    QList<QAccessible::Event> found;
    for (auto it = sent.begin(); it != sent.end();) {
      if (it->object == object) {
        found << it->type;
        it = sent.erase(it);
      } else {
        ++it;
      }
    }
    return found;
  }
  // Whether no event about the table's controls or its notifications came since
  // the last look.
  bool tableQuiet() const {
    const QList<QWidget*> controls = trinero::readingOrder(window.controls());
    return std::none_of(sent.begin(), sent.end(), [&](const Sent& s) {
      return window.controls().board->indexOf(s.object) >= 0 ||
             controls.contains(qobject_cast<QWidget*>(s.object.data()));
    });
  }
  // The notifications shown since the last look, in order; forgets every event.
  QList<int> shown() {
    QList<int> notes;
    for (const Sent& s : sent) {
      const int i = window.controls().board->indexOf(s.object);
      if (i >= 0 && s.type == QAccessible::ObjectShow) notes << i;
    }
    sent.clear();
    return notes;
  }

  VirtualSchedule time;
  TableStandIn window;
  LineStandIn line;
  std::vector<Sent>& sent = line.sent;
  bool& listening = line.on;
  TableAnnouncer announcer{window, time, line};
};

const QList<QAccessible::Event> kShown{QAccessible::NameChanged, QAccessible::ObjectShow};
const QList<QAccessible::Event> kEmptied{QAccessible::NameChanged};

}  // namespace

class AnnouncerTest : public QObject {
  Q_OBJECT

 private slots:
  void eachEventsNewsIsShownAtOnce();
  void notificationsTakeTurns();
  void newDealsNewsWaitsForTheTableToSettle();
  void newsWaitingIsShownByTheNextEvent();
  void eachTurnedBackCardIsForgottenInItsOwnTime();
  void forgettingGoesOnWithNoScreenReader();
  void newDealForgetsEverythingTold();
  void withNoScreenReaderOnlyTheStatusIsKept();
  void aScreenReaderThatComesIsToldEveryName();
  void aPressGoesToTheTable();
};

void AnnouncerTest::eachEventsNewsIsShownAtOnce() {
  Stand s;
  s.event(fresh(1));  // start-up: nothing to compare with, no news
  QCOMPARE(s.shown(), QList<int>{});
  QCOMPARE(s.texts(), QStringList(kNotifications, QString()));
  s.event(turnedUp(fresh(1), 7, 7));
  QCOMPARE(s.note(0)->text(), QStringLiteral("1P card 8 shows 7\u3000"));
  QCOMPARE(s.note(0)->cardsTold(), QList<int>{7});
  QCOMPARE(s.about(s.note(0)), kShown);
  // An event that changes nothing a player would remark on tells nothing.
  s.event(turnedUp(fresh(1), 7, 7));
  QCOMPARE(s.shown(), QList<int>{});
  QCOMPARE(s.note(1)->text(), QString());
}

// A screen reader reads a notification when it comes to it, maybe after the next
// event: each event's news has a notification of its own, eight in turn.
void AnnouncerTest::notificationsTakeTurns() {
  Stand s;
  TableSnapshot table = fresh(1);
  s.event(table);
  QList<int> order;
  for (int p = 0; p <= kNotifications; ++p) {  // one card more up at each event
    s.event(table = turnedUp(table, p, p + 1));
    order << s.shown();
  }
  QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
  QCOMPARE(s.note(0)->text(), QStringLiteral("1P card 9 shows 9\u3000"));
  QCOMPARE(s.note(0)->cardsTold(), QList<int>{8});
  QCOMPARE(s.note(1)->text(), QStringLiteral("1P card 2 shows 2\u3000"));
}

void AnnouncerTest::newDealsNewsWaitsForTheTableToSettle() {
  Stand s;
  s.event(turnedUp(fresh(1), 3, 5));
  s.event(turnedUp(turnedUp(fresh(1), 3, 5), 4, 6));
  s.shown();
  s.event(fresh(2));
  QCOMPARE(s.note(1)->text(), QStringLiteral("new game 1P to play\u3000"));
  QCOMPARE(s.shown(), QList<int>{});
  s.time.advance(TableAnnouncer::kSettle - 1ms);
  QCOMPARE(s.shown(), QList<int>{});
  s.time.advance(1ms);
  QCOMPARE(s.about(s.note(1)), kShown);
  s.time.advance(10s);
  QCOMPARE(s.shown(), QList<int>{});
}

void AnnouncerTest::newsWaitingIsShownByTheNextEvent() {
  Stand s;
  s.event(fresh(1));
  s.event(fresh(2));
  s.time.advance(500ms);
  QCOMPARE(s.shown(), QList<int>{});
  s.event(turnedUp(fresh(2), 0, 10));
  QCOMPARE(s.shown(), (QList<int>{0, 1}));  // the new game's, then the card's
  QCOMPARE(s.note(1)->text(), QStringLiteral("1P card 1 shows 10\u3000"));
  s.time.advance(TableAnnouncer::kSettle);
  QCOMPARE(s.shown(), QList<int>{});  // shown once
}

// A brisk game, turn-backs coming faster than a turned-back card is forgotten: the
// first miss's numbers go in their own time, not only once the turn-backs pause.
void AnnouncerTest::eachTurnedBackCardIsForgottenInItsOwnTime() {
  Stand s;
  TableSnapshot table = fresh(1);
  s.event(table);
  s.event(table = turnedUp(table, 0, 10));
  s.event(table = turnedUp(table, 1, 4));  // a miss
  QVERIFY(s.tells(QStringLiteral("card 1 shows 10")));
  s.event(table = turnedBack(table));
  s.time.advance(2500ms);
  s.event(table = turnedUp(table, 2, 9));  // 2P
  s.event(table = turnedUp(table, 3, 3));  // a miss
  s.event(table = turnedBack(table));
  QVERIFY(s.tells(QStringLiteral("card 1 shows 10")));
  s.time.advance(TableAnnouncer::kForget - 2500ms - 1ms);
  QVERIFY(s.tells(QStringLiteral("card 1 shows 10")));
  QVERIFY(s.tells(QStringLiteral("card 2 shows 4")));
  s.sent.clear();
  s.time.advance(1ms);  // 5 s after the first turn-back
  QVERIFY(!s.tells(QStringLiteral("card 1 shows")));
  QVERIFY(!s.tells(QStringLiteral("card 2 shows")));
  QCOMPARE(s.about(s.note(0)), kEmptied);
  QCOMPARE(s.about(s.note(1)), kEmptied);
  QVERIFY(s.tells(QStringLiteral("card 3 shows 9")));
  QVERIFY(s.tells(QStringLiteral("face down 2P to play")));  // news of no number stays
  s.time.advance(2500ms - 1ms);
  QVERIFY(s.tells(QStringLiteral("card 3 shows 9")));
  s.time.advance(1ms);
  QVERIFY(!s.tells(QStringLiteral("card 3 shows")));
  QVERIFY(!s.tells(QStringLiteral("card 4 shows")));
  QVERIFY(s.tells(QStringLiteral("face down 1P to play")));
}

// What the notifications told of a card turned back is not kept for long, also
// when the screen reader has gone: one that comes later must not read it.
void AnnouncerTest::forgettingGoesOnWithNoScreenReader() {
  Stand s;
  TableSnapshot table = fresh(1);
  s.event(table);
  s.event(table = turnedUp(table, 0, 10));
  s.event(table = turnedUp(table, 1, 4));
  s.listening = false;
  s.event(table = turnedBack(table));
  QVERIFY(s.tells(QStringLiteral("card 1 shows 10")));
  s.time.advance(TableAnnouncer::kForget);
  QVERIFY(!s.tells(QStringLiteral("card")));
}

void AnnouncerTest::newDealForgetsEverythingTold() {
  Stand s;
  TableSnapshot table = fresh(1);
  s.event(table);
  s.event(table = turnedUp(table, 0, 10));
  s.event(table = turnedUp(table, 1, 4));
  s.event(table = turnedBack(table));
  s.sent.clear();
  s.event(fresh(2));
  for (int i : {0, 1, 2}) QCOMPARE(s.about(s.note(i)), kEmptied);
  QCOMPARE(s.texts(), (QStringList{"", "", "", "new game 1P to play\u3000", "", "", "", ""}));
  s.sent.clear();
  // Nothing of the last game is due to be forgotten any more.
  s.time.advance(TableAnnouncer::kForget * 2);
  QCOMPARE(s.about(s.note(3)), kShown);
  QVERIFY(s.tableQuiet());
}

void AnnouncerTest::withNoScreenReaderOnlyTheStatusIsKept() {
  Stand s;
  s.listening = false;
  s.event(fresh(1));
  s.event(turnedUp(fresh(1), 0, 10));
  s.event(fresh(2));
  s.time.advance(TableAnnouncer::kSettle);
  QCOMPARE(s.texts(), QStringList(kNotifications, QString()));
  QVERIFY(s.tableQuiet());
  // The focused area tells the game and how it stands, for a screen reader to come.
  QWidget* area = s.window.controls().area;
  QCOMPARE(area->accessibleName(), QStringLiteral("Trinero Concentration\u3000"));
  QCOMPARE(area->accessibleDescription(), QStringLiteral("1P to play 1P score 0 2P score 0\u3000"));
  TableSnapshot won = fresh(2);
  won.points = {3, 7};
  won.markers = {Marker::None, Marker::Winner};
  won.banner = true;
  s.event(won);
  QCOMPARE(area->accessibleDescription(), QStringLiteral("2P wins 1P score 3 2P score 7\u3000"));
}

void AnnouncerTest::aScreenReaderThatComesIsToldEveryName() {
  Stand s;
  s.listening = false;
  s.event(fresh(1));
  s.listening = true;
  s.event(fresh(1));
  const trinero::TableControls& c = s.window.controls();
  for (QWidget* control : trinero::readingOrder(c)) {
    QCOMPARE(s.about(control), QList<QAccessible::Event>{QAccessible::NameChanged});
  }
  // From then on, only the names that change.
  s.event(turnedUp(fresh(1), 7, 7));
  QCOMPARE(s.about(c.cards[7]), QList<QAccessible::Event>{QAccessible::NameChanged});
  QCOMPARE(s.about(c.cards[8]), QList<QAccessible::Event>{});
  QCOMPARE(s.about(c.markers[0]), QList<QAccessible::Event>{});
}

// A screen reader's press on a card reaches the table as a press of that card, and
// only while the card takes clicks.
void AnnouncerTest::aPressGoesToTheTable() {
  Stand s;
  s.event(turnedUp(fresh(1), 4, 6));
  const trinero::TableControls& c = s.window.controls();
  for (int p : {3, 4, 3}) {
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(c.cards[p]);
    QAccessibleActionInterface* actions = card->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
  }
  QCOMPARE(s.window.pressed, (QList<int>{3, 3}));
}

QTEST_MAIN(AnnouncerTest)
#include "announcer_test.moc"
