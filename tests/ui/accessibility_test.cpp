// The table as a screen reader meets it, read in process through the accessible
// interfaces of the real window: names, states, reading order, the press action and
// the news of each step, on the offscreen platform. The words alone, the announcer's
// times and the bus: table_words_test.cpp, announcer_test.cpp,
// accessibility_bus_test.cpp. The same table over the real accessibility bus:
// tests/e2e/screen_reader_play.py.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include "ui/table_words.h"
#include "window_fixture.h"
#include "words_in.h"

using trinero::TForm1;
using trinero::testing::cardsOf;
using trinero::testing::child;
using trinero::testing::kKnownDeal;
using trinero::testing::WindowInFolder;
using trinero::testing::WordsIn;

namespace {

QAccessibleInterface* iface(TForm1& form, const QString& name) {
  QAccessibleInterface* found = QAccessible::queryAccessibleInterface(child(form, name));
  if (!found) qFatal("no accessible interface for %s", qPrintable(name));
  return found;
}

QAccessibleInterface* card(TForm1& form, int p) {
  return iface(form, QStringLiteral("Pnl_card_%1").arg(p));
}

QString nameOf(TForm1& form, const QString& control) {
  return iface(form, control)->text(QAccessible::Name);
}

// A name as a screen reader's speech parts its words: a card's zero-width spaces as
// plain ones.
QString spokenName(TForm1& form, const QString& control) {
  return nameOf(form, control).replace(QChar(0x200B), u' ');
}

// A press through the card's accessible action, as a screen reader sends it.
void press(TForm1& form, int p) {
  card(form, p)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Plays a whole 2P game with presses alone: 1P takes the pairs of pictures 0 .. n-1,
// misses, and 2P takes the rest.
void playGame(TForm1& form, int pairsOf1P) {
  for (int k = 0; k < pairsOf1P; ++k) {
    for (int p : cardsOf(k)) press(form, p);
  }
  if (pairsOf1P == 10) return;
  press(form, cardsOf(pairsOf1P)[0]);
  press(form, cardsOf(pairsOf1P + 1)[0]);
  form.Tmr_backTimer();
  for (int k = pairsOf1P; k < 10; ++k) {
    for (int p : cardsOf(k)) press(form, p);
  }
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void tableInReadingOrder();
  void cardNamesFollowTheTable_data();
  void cardNamesFollowTheTable();
  void pressIsAClickAndALockedCardIgnoresIt();
  void insideACardNothingIsExposed_data();
  void insideACardNothingIsExposed();
  void pointsMarkersAndResult_data();
  void pointsMarkersAndResult();
  void hiddenBannerSaysNothingAndCoversNothing();
  void newsInAPlayersWords_data();
  void newsInAPlayersWords();
  void focusedAreaTellsTheGame();
  void beforeTheFirstDealNoGameIsTold();
  void aLockReadsTrueTheMomentItChanges();
  void windowAndMenusNamedInTheReadersLanguage_data();
  void windowAndMenusNamedInTheReadersLanguage();
};

void AccessibilityTest::tableInReadingOrder() {
  WindowInFolder w;
  TForm1& form = w.open();
  QAccessibleInterface* client = iface(form, QStringLiteral("Client"));
  QStringList expected;
  for (int p = 0; p < 20; ++p) expected << QStringLiteral("Pnl_card_%1").arg(p);
  expected << "Lbl_turn_0"
           << "Panel1"
           << "Lbl_turn_1"
           << "Panel2"
           << "Pnl_bf";
  QStringList listed;
  // Last, from the start, the holder of the notifications: unseen, and silent until
  // the first news.
  QCOMPARE(client->childCount(), expected.size() + 1);
  for (int i = 0; i < client->childCount(); ++i) {
    QAccessibleInterface* control = client->child(i);
    QCOMPARE(client->indexOfChild(control), i);
    QCOMPARE(control->parent(), client);
    if (i == expected.size()) {
      QCOMPARE(control->role(), QAccessible::StatusBar);
      QVERIFY(control->state().invisible);
      QCOMPARE(control->childCount(), trinero::kNotifications);
      for (int j = 0; j < control->childCount(); ++j) {
        QCOMPARE(control->child(j)->role(), QAccessible::Notification);
        QCOMPARE(control->child(j)->text(QAccessible::Name), QString());
      }
      continue;
    }
    listed << control->object()->objectName();
    QCOMPARE(control->childCount(), 0);
  }
  QCOMPARE(listed, expected);
  // The widgets themselves still lie in their stacking order, column 1 first.
  QCOMPARE(child(form, "Client")->children().indexOf(child(form, "Pnl_card_5")),
           child(form, "Client")->children().indexOf(child(form, "Pnl_card_0")) + 1);
}

void AccessibilityTest::cardNamesFollowTheTable_data() {
  QTest::addColumn<QList<int>>("pressed");
  QTest::addColumn<bool>("turnBack");
  QTest::addColumn<int>("card");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("face down") << QList<int>{} << false << 0 << "card 1 row 1 column 1 face down"
                             << true;
  QTest::newRow("last card") << QList<int>{} << false << 19 << "card 20 row 4 column 5 face down"
                             << true;
  QTest::newRow("turned up") << QList<int>{7} << false << 7 << "card 8 row 2 column 3 shows 7"
                             << false;
  QTest::newRow("others stay pressable")
      << QList<int>{7} << false << 8 << "card 9 row 2 column 4 face down" << true;
  QTest::newRow("taken") << QList<int>{7, 9} << false << 9 << "card 10 row 2 column 5 shows 7 taken"
                         << false;
  QTest::newRow("taken, first of the pair")
      << QList<int>{7, 9} << false << 7 << "card 8 row 2 column 3 shows 7 taken" << false;
  QTest::newRow("miss on show") << QList<int>{0, 1} << false << 1 << "card 2 row 1 column 2 shows 4"
                                << false;
  QTest::newRow("table locked during a miss")
      << QList<int>{0, 1} << false << 2 << "card 3 row 1 column 3 face down" << false;
  QTest::newRow("miss turned back")
      << QList<int>{0, 1} << true << 0 << "card 1 row 1 column 1 face down" << true;
  QTest::newRow("taken stays after a miss")
      << QList<int>{7, 9, 0, 1} << true << 7 << "card 8 row 2 column 3 shows 7 taken" << false;
}

void AccessibilityTest::cardNamesFollowTheTable() {
  QFETCH(QList<int>, pressed);
  QFETCH(bool, turnBack);
  QFETCH(int, card);
  QFETCH(QString, name);
  QFETCH(bool, enabled);
  WindowInFolder w;
  TForm1& form = w.open();
  for (int p : pressed) press(form, p);
  if (turnBack) form.Tmr_backTimer();
  QAccessibleInterface* control = ::card(form, card);
  QCOMPARE(control->role(), QAccessible::Button);
  QCOMPARE(spokenName(form, QStringLiteral("Pnl_card_%1").arg(card)), name);
  QCOMPARE(control->text(QAccessible::Description), QString());
  QCOMPARE(control->state().disabled, !enabled);
  QVERIFY(!control->state().focusable);
  QCOMPARE(control->actionInterface()->actionNames(),
           enabled ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList{});
}

void AccessibilityTest::pressIsAClickAndALockedCardIgnoresIt() {
  WindowInFolder w;
  TForm1& form = w.open();
  press(form, 7);
  QCOMPARE(form.game().state().up_count, 1);
  QCOMPARE(form.game().state().up_card[0], 7);
  press(form, 7);  // up and locked: nothing
  QCOMPARE(form.game().state().up_count, 1);
  press(form, 0);  // a miss: the whole table is locked for a second
  QCOMPARE(form.game().state().up_count, 2);
  press(form, 2);
  QCOMPARE(form.game().state().up_count, 2);
  QCOMPARE(spokenName(form, "Pnl_card_2"), QStringLiteral("card 3 row 1 column 3 face down"));
  // An action of another name does nothing either.
  form.Tmr_backTimer();
  card(form, 2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QCOMPARE(form.game().state().up_count, 0);
}

void AccessibilityTest::insideACardNothingIsExposed_data() {
  QTest::addColumn<QString>("control");
  for (const char* name : {"Lbl_nbr_7", "Img_cpic_7", "Lbl_nbr_3", "Img_cpic_3", "Img_bpic",
                           "Label1", "Lbl_pnt_0", "Label2", "Lbl_pnt_1", "Lbl_bf"}) {
    QTest::newRow(name) << QString::fromLatin1(name);
  }
}

void AccessibilityTest::insideACardNothingIsExposed() {
  QFETCH(QString, control);
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  press(form, 7);  // card 7 up: its number and face show, card 3 stays down
  QAccessibleInterface* hidden = iface(form, control);
  for (auto t : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help,
                 QAccessible::Accelerator}) {
    QCOMPARE(hidden->text(t), QString());
  }
  QCOMPARE(hidden->role(), QAccessible::NoRole);
  QVERIFY(hidden->state().invisible);
  QVERIFY(!hidden->isValid());  // no event is ever sent about it
  QCOMPARE(hidden->childCount(), 0);
  QVERIFY(!hidden->textInterface());
  QVERIFY(!hidden->valueInterface());
  QVERIFY(!hidden->actionInterface());
  QVERIFY(hidden->relations().isEmpty());
}

void AccessibilityTest::pointsMarkersAndResult_data() {
  QTest::addColumn<int>("pairsOf1P");
  QTest::addColumn<QString>("points1P");
  QTest::addColumn<QString>("points2P");
  QTest::addColumn<QString>("marker1P");
  QTest::addColumn<QString>("marker2P");
  QTest::addColumn<QString>("banner");
  QTest::newRow("1P wins") << 10 << "1P score 10"
                           << "2P score 0"
                           << "1P wins"
                           << ""
                           << "1P WIN";
  QTest::newRow("2P wins") << 3 << "1P score 3"
                           << "2P score 7"
                           << ""
                           << "2P wins"
                           << "2P WIN";
  QTest::newRow("draw") << 5 << "1P score 5"
                        << "2P score 5"
                        << "1P draw"
                        << "2P draw"
                        << "DRAW";
}

void AccessibilityTest::pointsMarkersAndResult() {
  QFETCH(int, pairsOf1P);
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(nameOf(form, "Panel1"), QStringLiteral("1P score 0"));
  QCOMPARE(nameOf(form, "Lbl_turn_0"), QStringLiteral("1P to play"));
  QCOMPARE(nameOf(form, "Lbl_turn_1"), QString());

  playGame(form, pairsOf1P);
  QFETCH(QString, points1P);
  QFETCH(QString, points2P);
  QFETCH(QString, marker1P);
  QFETCH(QString, marker2P);
  QFETCH(QString, banner);
  QCOMPARE(nameOf(form, "Panel1"), points1P);
  QCOMPARE(nameOf(form, "Panel2"), points2P);
  QCOMPARE(nameOf(form, "Lbl_turn_0"), marker1P);
  QCOMPARE(nameOf(form, "Lbl_turn_1"), marker2P);
  QCOMPARE(nameOf(form, "Pnl_bf"), banner);
  QCOMPARE(iface(form, "Pnl_bf")->role(), QAccessible::StaticText);
  // A screen reader keeps the showing and visible states it once read: a marker or the
  // banner never changes them, empty or not.
  for (const char* control : {"Lbl_turn_0", "Lbl_turn_1", "Pnl_bf"}) {
    QVERIFY(!iface(form, control)->state().invisible);
  }
  for (int p = 0; p < 20; ++p) QVERIFY(card(form, p)->state().disabled);
}

void AccessibilityTest::hiddenBannerSaysNothingAndCoversNothing() {
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QAccessibleInterface* client = iface(form, "Client");
  QAccessibleInterface* banner = iface(form, "Pnl_bf");
  const QPoint middle = child(form, "Pnl_bf")->mapToGlobal(QPoint(180, 38));
  QCOMPARE(nameOf(form, "Pnl_bf"), QString());
  QVERIFY(!banner->state().invisible);
  QCOMPARE(client->childAt(middle.x(), middle.y()), card(form, 7));

  playGame(form, 10);
  QCOMPARE(client->childAt(middle.x(), middle.y()), banner);

  child<QAction>(form, "Mmn_start")->trigger();
  QCOMPARE(nameOf(form, "Pnl_bf"), QString());
  QVERIFY(!banner->state().invisible);
  QCOMPARE(client->childAt(middle.x(), middle.y()), card(form, 7));
  for (int p = 0; p < 20; ++p) {
    QVERIFY(spokenName(form, QStringLiteral("Pnl_card_%1").arg(p)).endsWith(u"face down"));
  }
}

// Steps of a table: a card's position is a press on it, kTurnBack the turn-back's tick,
// kStart the "スタート" command.
constexpr int kTurnBack = -1, kStart = -2;

void AccessibilityTest::newsInAPlayersWords_data() {
  QTest::addColumn<QList<int>>("before");
  QTest::addColumn<int>("step");
  QTest::addColumn<QString>("news");
  QList<int> nineOf1P;
  for (int k = 0; k < 9; ++k) nineOf1P << cardsOf(k);
  QTest::newRow("first card") << QList<int>{} << 7 << "1P card 8 shows 7";
  QTest::newRow("pair") << QList<int>{7} << 9 << "1P card 10 shows 7 pair 1P score 1";
  QTest::newRow("second card of a miss") << QList<int>{0} << 1 << "1P card 2 shows 4";
  QTest::newRow("miss turned back") << QList<int>{0, 1} << kTurnBack << "face down 2P to play";
  QTest::newRow("2P's card") << QList<int>{0, 1, kTurnBack} << 5 << "2P card 6 shows 6";
  QTest::newRow("2P's miss turned back")
      << QList<int>{0, 1, kTurnBack, 0, 1} << kTurnBack << "face down 1P to play";
  QTest::newRow("last pair") << (nineOf1P << cardsOf(9)[0]) << cardsOf(9)[1]
                             << "1P card 5 shows 10 pair 1P score 10 1P wins";
  QTest::newRow("turn-back after the last pair") << (nineOf1P << cardsOf(9)) << kTurnBack << "";
  QTest::newRow("new game") << QList<int>{7, 9, 0} << kStart << "new game 1P to play";
  QTest::newRow("new game on a fresh deal") << QList<int>{} << kStart << "new game 1P to play";
  QTest::newRow("new game while 2P's miss shows")
      << QList<int>{0, 1, kTurnBack, 0, 1} << kStart << "new game 1P to play";
}

void AccessibilityTest::newsInAPlayersWords() {
  QFETCH(QList<int>, before);
  QFETCH(int, step);
  QFETCH(QString, news);
  WindowInFolder w;
  TForm1& form = w.open();
  const auto take = [&form](int s) {
    if (s == kTurnBack) {
      form.Tmr_backTimer();
    } else if (s == kStart) {
      form.Mmn_startClick();
    } else {
      press(form, s);
    }
  };
  for (int s : before) take(s);
  const trinero::TableSnapshot was = form.snapshot();
  take(step);
  const trinero::TableSnapshot now = form.snapshot();
  const QString told = trinero::describeChange(was, now);
  QCOMPARE(told, news);
  // Nothing of a card that is face down after the step is told.
  for (int p = 0; p < 20; ++p) {
    if (!now.cards[p].faceUp) QVERIFY(!told.contains(QStringLiteral("card %1 ").arg(p + 1)));
  }
}

void AccessibilityTest::focusedAreaTellsTheGame() {
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QWidget* area = child(form, "ClientArea");
  QCOMPARE(form.focusWidget(), area);
  QAccessibleInterface* told = QAccessible::queryAccessibleInterface(area);
  // Each ends in an ideographic space, after which a screen reader adds no full stop.
  QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Trinero Concentration\u3000"));
  QCOMPARE(told->text(QAccessible::Description),
           QStringLiteral("1P to play 1P score 0 2P score 0\u3000"));
  playGame(form, 3);
  QCOMPARE(told->text(QAccessible::Description),
           QStringLiteral("2P wins 1P score 3 2P score 7\u3000"));
  // It takes no key of its own: nothing on the table changes for one.
  QTest::keyClick(area, Qt::Key_Space);
  QTest::keyClick(area, Qt::Key_Return);
  QCOMPARE(form.game().state().up_count, 0);
}

// A start-up that stopped at a missing file leaves the window as it was built: its
// numbers, points and markers are no game's, and the table says so.
void AccessibilityTest::beforeTheFirstDealNoGameIsTold() {
  WindowInFolder w({}, false);
  TForm1& form = w.open();
  QCOMPARE(w.errors.size(), 1);
  QCOMPARE(child<QLabel>(form, "Lbl_turn_1")->text(), QStringLiteral("●"));
  QCOMPARE(spokenName(form, "Pnl_card_0"), QStringLiteral("card 1 row 1 column 1 not dealt"));
  QCOMPARE(nameOf(form, "Panel1"), QStringLiteral("1P"));
  QCOMPARE(nameOf(form, "Lbl_turn_0"), QString());
  QCOMPARE(nameOf(form, "Lbl_turn_1"), QString());
  QAccessibleInterface* area = iface(form, "ClientArea");
  QCOMPARE(area->text(QAccessible::Description), QStringLiteral("no game dealt yet\u3000"));
  for (int p = 0; p < 20; ++p) {
    QVERIFY(card(form, p)->state().disabled);
    QCOMPARE(card(form, p)->actionInterface()->actionNames(), QStringList{});
  }
  // スタート deals one.
  form.Mmn_startClick();
  QCOMPARE(spokenName(form, "Pnl_card_0"), QStringLiteral("card 1 row 1 column 1 face down"));
  QCOMPARE(nameOf(form, "Lbl_turn_0"), QStringLiteral("1P to play"));
  QCOMPARE(area->text(QAccessible::Description),
           QStringLiteral("1P to play 1P score 0 2P score 0\u3000"));
}

namespace {

// Every card whose lock a screen reader, reading the card's state the moment the
// window tells it of the change (as the bus's bridge does), would read wrong.
QStringList* misread = nullptr;

void readLockAsItChanges(QAccessibleEvent* event) {
  if (event->type() != QAccessible::StateChanged ||
      !static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().disabled) {
    return;
  }
  auto* control = qobject_cast<QWidget*>(event->object());
  if (!control || !control->objectName().startsWith(u"Pnl_card_")) return;
  const bool disabled = QAccessible::queryAccessibleInterface(control)->state().disabled;
  if (disabled != !control->isEnabled()) *misread << control->objectName();
}

}  // namespace

// A screen reader keeps the states it is told of: each must be true the moment it
// changes, through a start-up that stopped, its first deal, a try and a turn-back.
void AccessibilityTest::aLockReadsTrueTheMomentItChanges() {
  WindowInFolder w({QStringLiteral("pic/pic_3.bmp")});
  TForm1& form = w.open();
  QCOMPARE(w.errors.size(), 1);
  QStringList wrong;
  misread = &wrong;
  QAccessible::installUpdateHandler(readLockAsItChanges);
  form.Mmn_startClick();
  press(form, 0);
  press(form, 1);  // a miss: the whole table locks
  form.Tmr_backTimer();
  child<QAction>(form, "Mmn_cp_3")->trigger();
  press(form, 2);
  press(form, 3);
  form.Tmr_backTimer();  // the computer's turn locks it
  QAccessible::installUpdateHandler(nullptr);
  misread = nullptr;
  QCOMPARE(wrong, QStringList{});
}

void AccessibilityTest::windowAndMenusNamedInTheReadersLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QStringList>("names");  // window, card 1, the menus' titles and items
  QTest::newRow("en") << "en"
                      << QStringList{"Trinero Concentration",
                                     "card 1 row 1 column 1 face down",
                                     "System",
                                     "Start",
                                     "Quit",
                                     "Mode",
                                     "two players",
                                     "computer easy",
                                     "computer normal",
                                     "computer hard"};
  QTest::newRow("ja") << "ja"
                      << QStringList{"トリネロ しんけいすいじゃく",
                                     "カード 1ばん 1ぎょう 1れつ うらむき",
                                     "システム",
                                     "スタート",
                                     "しゅうりょう",
                                     "モード",
                                     "2ピー",
                                     "シーピー イージー",
                                     "シーピー ノーマル",
                                     "シーピー ハード"};
}

// The window's own texts stay as they are in every language; a screen reader is
// told what they are in its own.
void AccessibilityTest::windowAndMenusNamedInTheReadersLanguage() {
  QFETCH(QString, language);
  QFETCH(QStringList, names);
  const WordsIn words(language);
  QVERIFY(words.ok());
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.windowTitle(), QStringLiteral("トリネロ！神経衰弱"));
  QCOMPARE(QAccessible::queryAccessibleInterface(&form)->text(QAccessible::Name), names[0]);
  QCOMPARE(spokenName(form, "Pnl_card_0"), names[1]);

  // The menu bar's titles, and each menu's items, as a screen reader walks them.
  QAccessibleInterface* bar = iface(form, "MainMenu1");
  const QStringList captions{"システム", "スタート", "終了",        "モード",
                             "２P",      "CP(EASY)", "CP（NORMAL)", "CP（HARD)"};
  QStringList heard, shown;
  for (int t = 0; t < bar->childCount(); ++t) {
    QAccessibleInterface* title = bar->child(t);
    QCOMPARE(title->role(), QAccessible::MenuItem);
    QCOMPARE(title->parent(), bar);
    QCOMPARE(bar->indexOfChild(title), t);
    QVERIFY(title->state().hasPopup);
    QCOMPARE(title->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::showMenuAction()});
    heard << title->text(QAccessible::Name);
    auto* action = qobject_cast<QAction*>(title->object());
    shown << action->text();
    QAccessibleInterface* menu = title->child(0);
    QCOMPARE(menu->role(), QAccessible::PopupMenu);
    QCOMPARE(menu->text(QAccessible::Name), heard.last());
    for (int i = 0; i < menu->childCount(); ++i) {
      QAccessibleInterface* item = menu->child(i);
      QCOMPARE(item->role(), QAccessible::MenuItem);
      QCOMPARE(item->parent(), menu);
      QCOMPARE(menu->indexOfChild(item), i);
      heard << item->text(QAccessible::Name);
      shown << qobject_cast<QAction*>(item->object())->text();
    }
  }
  QCOMPARE(heard, names.mid(2));
  QCOMPARE(shown, captions);

  // The mode items are marked as the menu shows them, and choosing one through its
  // accessible action is choosing it from the menu.
  QAccessibleInterface* twoPlayers =
      QAccessible::queryAccessibleInterface(child<QAction>(form, "Mmn_2p"));
  QAccessibleInterface* hard =
      QAccessible::queryAccessibleInterface(child<QAction>(form, "Mmn_cp_3"));
  QVERIFY(twoPlayers->state().checkable && twoPlayers->state().checked);
  QVERIFY(hard->state().checkable && !hard->state().checked);
  hard->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(form.game().state().mode, 3);
  QVERIFY(hard->state().checked && !twoPlayers->state().checked);
  // During the computer's turn the モード title is greyed, for a screen reader too.
  press(form, 0);
  press(form, 1);
  form.Tmr_backTimer();
  QAccessibleInterface* modeTitle = bar->child(1);
  QVERIFY(modeTitle->state().disabled);
  modeTitle->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
  QVERIFY(!child<QMenu>(form, "Mmn_mode")->isVisible());
}

int main(int argc, char** argv) {
  trinero::GuardedApplication app(argc, argv, [](const QString&) {});
  AccessibilityTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "accessibility_test.moc"
