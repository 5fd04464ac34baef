// What a screen reader is told of the table, as a table of snapshots and the words
// made from them, with no window: the names of the cards, points, markers and
// banner, the status, and the news of each change. The same words read from the real
// window: accessibility_test.cpp.
#include "ui/table_words.h"

#include <QtTest>

using trinero::CardView;
using trinero::Marker;
using trinero::TableSnapshot;

Q_DECLARE_METATYPE(trinero::CardView)
Q_DECLARE_METATYPE(trinero::TableSnapshot)

namespace {

// A table written by hand: a fresh deal with 1P to move, then what each row says.
class Table {
 public:
  Table() {
    s_.deals = 1;
    s_.markers = {Marker::Turn, Marker::None};
    for (CardView& card : s_.cards) card.locked = false;
  }
  // Card p face up with its number, locked as a card up is.
  Table& up(int p, int number) {
    CardView& card = s_.cards[p];
    card.faceUp = true;
    card.locked = true;
    card.number = number;
    return *this;
  }
  Table& taken(int p, int number) {
    up(p, number);
    s_.cards[p].taken = true;
    return *this;
  }
  Table& points(int points1P, int points2P) {
    s_.points = {points1P, points2P};
    return *this;
  }
  Table& markers(Marker marker1P, Marker marker2P) {
    s_.markers = {marker1P, marker2P};
    return *this;
  }
  // The whole table locked, as for the computer's try or while a miss shows.
  Table& allLocked() {
    for (CardView& card : s_.cards) card.locked = true;
    return *this;
  }
  Table& banner() {
    s_.banner = true;
    return *this;
  }
  // The next deal: every card face down and 1P to move.
  Table& dealt() {
    const int deals = s_.deals + 1;
    *this = Table();
    s_.deals = deals;
    return *this;
  }
  operator TableSnapshot() const { return s_; }

 private:
  TableSnapshot s_;
};

}  // namespace

class TableWordsTest : public QObject {
  Q_OBJECT

 private slots:
  void cardName_data();
  void cardName();
  void pointsMarkersAndBanner_data();
  void pointsMarkersAndBanner();
  void status_data();
  void status();
  void describeChange_data();
  void describeChange();
  void spokenMessageEndsInAPause();
};

void TableWordsTest::cardName_data() {
  QTest::addColumn<int>("card");
  QTest::addColumn<CardView>("view");
  QTest::addColumn<QString>("name");
  const TableSnapshot table = Table().up(7, 7).taken(9, 7).taken(4, 10);
  QTest::newRow("face down") << 0 << table.cards[0] << "カード 1 1行 1列 裏向き";
  QTest::newRow("last card") << 19 << table.cards[19] << "カード 20 4行 5列 裏向き";
  QTest::newRow("turned up") << 7 << table.cards[7] << "カード 8 2行 3列 7";
  QTest::newRow("taken") << 9 << table.cards[9] << "カード 10 2行 5列 7 取得済み";
  QTest::newRow("ten, taken, end of a row")
      << 4 << table.cards[4] << "カード 5 1行 5列 10 取得済み";
  // A number the window holds for a card face down is never said.
  CardView hidden;
  hidden.number = 4;
  QTest::newRow("face down with a number") << 1 << hidden << "カード 2 1行 2列 裏向き";
}

void TableWordsTest::cardName() {
  QFETCH(int, card);
  QFETCH(CardView, view);
  QFETCH(QString, name);
  QCOMPARE(trinero::cardName(card, view), name);
}

void TableWordsTest::pointsMarkersAndBanner_data() {
  QTest::addColumn<TableSnapshot>("table");
  QTest::addColumn<QString>("points1P");
  QTest::addColumn<QString>("points2P");
  QTest::addColumn<QString>("marker1P");
  QTest::addColumn<QString>("marker2P");
  QTest::addColumn<QString>("banner");
  QTest::newRow("fresh deal") << TableSnapshot(Table()) << "1P 0点"
                              << "2P 0点"
                              << "1Pの番"
                              << ""
                              << "";
  QTest::newRow("2P to move") << TableSnapshot(
                                     Table().points(3, 1).markers(Marker::None, Marker::Turn))
                              << "1P 3点"
                              << "2P 1点"
                              << ""
                              << "2Pの番"
                              << "";
  QTest::newRow("1P wins")
      << TableSnapshot(Table().points(10, 0).markers(Marker::Winner, Marker::None).banner())
      << "1P 10点"
      << "2P 0点"
      << "1Pの勝ち"
      << ""
      << "1P WIN";
  QTest::newRow("2P wins")
      << TableSnapshot(Table().points(3, 7).markers(Marker::None, Marker::Winner).banner())
      << "1P 3点"
      << "2P 7点"
      << ""
      << "2Pの勝ち"
      << "2P WIN";
  QTest::newRow("draw")
      << TableSnapshot(Table().points(5, 5).markers(Marker::Winner, Marker::Winner).banner())
      << "1P 5点"
      << "2P 5点"
      << "1P 引き分け"
      << "2P 引き分け"
      << "DRAW";
  // The window as built, before any deal: both markers show, the banner does not.
  QTest::newRow("as built") << TableSnapshot(Table().markers(Marker::Turn, Marker::Turn))
                            << "1P 0点"
                            << "2P 0点"
                            << "1Pの番"
                            << "2Pの番"
                            << "";
}

void TableWordsTest::pointsMarkersAndBanner() {
  QFETCH(TableSnapshot, table);
  QFETCH(QString, points1P);
  QFETCH(QString, points2P);
  QFETCH(QString, marker1P);
  QFETCH(QString, marker2P);
  QFETCH(QString, banner);
  QCOMPARE(trinero::scoreName(table, 0), points1P);
  QCOMPARE(trinero::scoreName(table, 1), points2P);
  QCOMPARE(trinero::markerName(table, 0), marker1P);
  QCOMPARE(trinero::markerName(table, 1), marker2P);
  QCOMPARE(trinero::bannerName(table), banner);
}

void TableWordsTest::status_data() {
  QTest::addColumn<TableSnapshot>("table");
  QTest::addColumn<QString>("status");
  QTest::newRow("fresh deal") << TableSnapshot(Table()) << "1Pの番 1P 0点 2P 0点";
  QTest::newRow("2P to move") << TableSnapshot(
                                     Table().points(2, 0).markers(Marker::None, Marker::Turn))
                              << "2Pの番 1P 2点 2P 0点";
  QTest::newRow("2P won")
      << TableSnapshot(Table().points(3, 7).markers(Marker::None, Marker::Winner).banner())
      << "2Pの勝ち 1P 3点 2P 7点";
  QTest::newRow("draw")
      << TableSnapshot(Table().points(5, 5).markers(Marker::Winner, Marker::Winner).banner())
      << "引き分け 1P 5点 2P 5点";
  QTest::newRow("the turn-back after the last pair gives 1P the move")
      << TableSnapshot(Table().points(10, 0).markers(Marker::Winner, Marker::None).banner())
      << "1Pの勝ち 1P 10点 2P 0点";
  QTest::newRow("no marker") << TableSnapshot(Table().markers(Marker::None, Marker::None))
                             << "1P 0点 2P 0点";
}

void TableWordsTest::status() {
  QFETCH(TableSnapshot, table);
  QFETCH(QString, status);
  QCOMPARE(trinero::tableStatus(table), status);
  QCOMPARE(trinero::gameTitle(), QStringLiteral("トリネロ 神経衰弱"));
}

void TableWordsTest::describeChange_data() {
  QTest::addColumn<TableSnapshot>("before");
  QTest::addColumn<TableSnapshot>("after");
  QTest::addColumn<QString>("news");
  QTest::addColumn<QList<int>>("told");  // the cards whose numbers it tells
  const Table miss = Table().up(0, 10).up(1, 4);
  const Table twoPToMove = Table().markers(Marker::None, Marker::Turn);
  const Table nineOf1P = Table().points(9, 0);
  QTest::newRow("first card") << TableSnapshot(Table()) << TableSnapshot(Table().up(7, 7))
                              << "1P カード 8 は 7" << QList<int>{7};
  QTest::newRow("pair") << TableSnapshot(Table().up(7, 7))
                        << TableSnapshot(Table().taken(7, 7).taken(9, 7).points(1, 0))
                        << "1P カード 10 は 7 ペア 1P 1点" << QList<int>{9};
  QTest::newRow("second card of a miss") << TableSnapshot(Table().up(0, 10)) << TableSnapshot(miss)
                                         << "1P カード 2 は 4" << QList<int>{1};
  QTest::newRow("miss turned back")
      << TableSnapshot(miss) << TableSnapshot(twoPToMove) << "裏向き 2Pの番" << QList<int>{};
  QTest::newRow("2P's card") << TableSnapshot(twoPToMove)
                             << TableSnapshot(Table(twoPToMove).up(5, 6)) << "2P カード 6 は 6"
                             << QList<int>{5};
  QTest::newRow("2P's miss turned back")
      << TableSnapshot(Table(twoPToMove).up(0, 10).up(1, 4)) << TableSnapshot(Table())
      << "裏向き 1Pの番" << QList<int>{};
  QTest::newRow("2P's pair") << TableSnapshot(Table(twoPToMove).points(1, 0).up(2, 9))
                             << TableSnapshot(
                                    Table(twoPToMove).points(1, 1).taken(2, 9).taken(12, 9))
                             << "2P カード 13 は 9 ペア 2P 1点" << QList<int>{12};
  QTest::newRow("last pair") << TableSnapshot(Table(nineOf1P).up(4, 10))
                             << TableSnapshot(Table(nineOf1P)
                                                  .taken(4, 10)
                                                  .taken(0, 10)
                                                  .points(10, 0)
                                                  .markers(Marker::Winner, Marker::None)
                                                  .banner())
                             << "1P カード 1 は 10 ペア 1P 10点 1Pの勝ち" << QList<int>{0};
  QTest::newRow("last pair, a draw")
      << TableSnapshot(Table().points(5, 4).markers(Marker::None, Marker::Turn).up(3, 3))
      << TableSnapshot(Table()
                           .points(5, 5)
                           .markers(Marker::Winner, Marker::Winner)
                           .banner()
                           .taken(3, 3)
                           .taken(19, 3))
      << "2P カード 20 は 3 ペア 2P 5点 引き分け" << QList<int>{19};
  const Table won = Table().points(10, 0).markers(Marker::Winner, Marker::None).banner();
  QTest::newRow("turn-back after the last pair")
      << TableSnapshot(won) << TableSnapshot(won) << "" << QList<int>{};
  QTest::newRow("new game") << TableSnapshot(Table().taken(7, 7).taken(9, 7).points(1, 0).up(0, 10))
                            << TableSnapshot(Table().dealt()) << "新しいゲーム 1Pの番"
                            << QList<int>{};
  QTest::newRow("new game on a fresh deal")
      << TableSnapshot(Table()) << TableSnapshot(Table().dealt()) << "新しいゲーム 1Pの番"
      << QList<int>{};
  QTest::newRow("new game while 2P's miss shows")
      << TableSnapshot(Table(twoPToMove).up(0, 10).up(1, 4)) << TableSnapshot(Table().dealt())
      << "新しいゲーム 1Pの番" << QList<int>{};
  // A deal in the same second lays out the same cards: still a game of its own.
  QTest::newRow("new game, a card up on both deals")
      << TableSnapshot(Table().up(3, 3)) << TableSnapshot(Table().dealt().up(3, 3))
      << "新しいゲーム 1Pの番" << QList<int>{};
  QTest::newRow("the first deal after a start-up that stopped")
      << TableSnapshot(Table().markers(Marker::Turn, Marker::Turn))
      << TableSnapshot(Table().dealt()) << "新しいゲーム 1Pの番" << QList<int>{};
  QTest::newRow("a lock alone is no news")
      << TableSnapshot(miss) << TableSnapshot(Table(miss).allLocked()) << "" << QList<int>{};
  QTest::newRow("a card turned up with no marker")
      << TableSnapshot(Table().markers(Marker::None, Marker::None))
      << TableSnapshot(Table().markers(Marker::None, Marker::None).up(2, 9)) << "カード 3 は 9"
      << QList<int>{2};
}

void TableWordsTest::describeChange() {
  QFETCH(TableSnapshot, before);
  QFETCH(TableSnapshot, after);
  QFETCH(QString, news);
  QFETCH(QList<int>, told);
  const QString said = trinero::describeChange(before, after);
  QCOMPARE(said, news);
  QCOMPARE(trinero::cardsTold(before, after), told);
  // Nothing of a card that is face down after the change is told.
  for (int p = 0; p < trinero::kCards; ++p) {
    if (!after.cards[p].faceUp) QVERIFY(!said.contains(QStringLiteral("カード %1 ").arg(p + 1)));
  }
}

void TableWordsTest::spokenMessageEndsInAPause() {
  QCOMPARE(trinero::spokenMessage(QStringLiteral("1Pの番 1P 0点 2P 0点")),
           QStringLiteral("1Pの番 1P 0点 2P 0点\u3000"));
  QCOMPARE(trinero::spokenMessage(QStringLiteral("裏向き 2Pの番")),
           QStringLiteral("裏向き 2Pの番\u3000"));
}

QTEST_GUILESS_MAIN(TableWordsTest)
#include "table_words_test.moc"
