// What a screen reader is told of the table, as a table of snapshots and the words
// made from them in each language, with no window: the names of the cards, points,
// markers and banner, the status, the news of each change, and the menus' names.
// The same words read from the real window: accessibility_test.cpp; heard through a
// voice: tests/e2e/voice_words.py.
#include "ui/table_words.h"

#include <QtTest>

#include "ui/menu_words.h"
#include "ui/reader_language.h"
#include "words_in.h"

using trinero::CardView;
using trinero::Marker;
using trinero::TableSnapshot;
using trinero::testing::WordsIn;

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

// The window as built, before its first deal.
TableSnapshot undealt() {
  return TableSnapshot{};
}

// Both languages' words for one case: English, then Japanese.
struct Words {
  QString en, ja;
  const QString& in(const QString& language) const { return language == u"ja" ? ja : en; }
};

// A card's words as written in a row: its zero-width spaces as plain ones.
QString spaced(QString name) {
  return name.replace(QChar(0x200B), u' ');
}

}  // namespace

Q_DECLARE_METATYPE(Words)

class TableWordsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyLanguageIsBuiltIn();
  void cardName_data();
  void cardName();
  void pointsMarkersAndBanner_data();
  void pointsMarkersAndBanner();
  void status_data();
  void status();
  void describeChange_data();
  void describeChange();
  void menuNames_data();
  void menuNames();
  void spokenMessageEndsInAPause();
  void language_data();
  void language();
};

// Each language the tests speak is in the program, and only those.
void TableWordsTest::everyLanguageIsBuiltIn() {
  QCOMPARE(trinero::translatedLanguages(), QStringList{QStringLiteral("ja")});
  for (const char* language : trinero::testing::kReaderLanguages) {
    const WordsIn words(QString::fromLatin1(language));
    QVERIFY2(words.ok(), language);
  }
}

void TableWordsTest::cardName_data() {
  QTest::addColumn<TableSnapshot>("table");
  QTest::addColumn<int>("card");
  QTest::addColumn<Words>("name");
  const TableSnapshot table = Table().up(7, 7).taken(9, 7).taken(4, 10);
  QTest::newRow("face down") << table << 0
                             << Words{"card 1 row 1 column 1 face down",
                                      "カード 1ばん 1ぎょう 1れつ うらむき"};
  QTest::newRow("last card") << table << 19
                             << Words{"card 20 row 4 column 5 face down",
                                      "カード 20ばん 4ぎょう 5れつ うらむき"};
  QTest::newRow("turned up") << table << 7
                             << Words{"card 8 row 2 column 3 shows 7",
                                      "カード 8ばん 2ぎょう 3れつ 7"};
  QTest::newRow("taken") << table << 9
                         << Words{"card 10 row 2 column 5 shows 7 taken",
                                  "カード 10ばん 2ぎょう 5れつ 7 しゅとくずみ"};
  QTest::newRow("ten, taken, end of a row") << table << 4
                                            << Words{"card 5 row 1 column 5 shows 10 taken",
                                                     "カード 5ばん 1ぎょう 5れつ 10 しゅとくずみ"};
  // A number the window holds for a card face down is never said.
  TableSnapshot hidden = Table();
  hidden.cards[1].number = 4;
  QTest::newRow("face down with a number")
      << hidden << 1
      << Words{"card 2 row 1 column 2 face down", "カード 2ばん 1ぎょう 2れつ うらむき"};
  QTest::newRow("before the first deal")
      << undealt() << 12
      << Words{"card 13 row 3 column 3 not dealt", "カード 13ばん 3ぎょう 3れつ くばるまえ"};
}

void TableWordsTest::cardName() {
  QFETCH(TableSnapshot, table);
  QFETCH(int, card);
  QFETCH(Words, name);
  for (const char* language : trinero::testing::kReaderLanguages) {
    const WordsIn words(QString::fromLatin1(language));
    const QString said = trinero::cardName(table, card);
    QCOMPARE(spaced(said), name.in(QString::fromLatin1(language)));
    // A screen reader's review takes a whole card as one word: no space in it.
    QVERIFY2(std::none_of(said.begin(), said.end(), [](QChar c) { return c.isSpace(); }),
             qPrintable(said));
  }
}

void TableWordsTest::pointsMarkersAndBanner_data() {
  QTest::addColumn<TableSnapshot>("table");
  QTest::addColumn<Words>("points1P");
  QTest::addColumn<Words>("points2P");
  QTest::addColumn<Words>("marker1P");
  QTest::addColumn<Words>("marker2P");
  QTest::addColumn<Words>("banner");
  const Words nothing;
  QTest::newRow("fresh deal") << TableSnapshot(Table()) << Words{"1P score 0", "1ピー 0てん"}
                              << Words{"2P score 0", "2ピー 0てん"}
                              << Words{"1P to play", "1ピーのばん"} << nothing << nothing;
  QTest::newRow("2P to move") << TableSnapshot(
                                     Table().points(3, 1).markers(Marker::None, Marker::Turn))
                              << Words{"1P score 3", "1ピー 3てん"}
                              << Words{"2P score 1", "2ピー 1てん"} << nothing
                              << Words{"2P to play", "2ピーのばん"} << nothing;
  QTest::newRow("1P wins")
      << TableSnapshot(Table().points(10, 0).markers(Marker::Winner, Marker::None).banner())
      << Words{"1P score 10", "1ピー 10てん"} << Words{"2P score 0", "2ピー 0てん"}
      << Words{"1P wins", "1ピーのかち"} << nothing << Words{"1P WIN", "1ピー ウィン"};
  QTest::newRow("2P wins")
      << TableSnapshot(Table().points(3, 7).markers(Marker::None, Marker::Winner).banner())
      << Words{"1P score 3", "1ピー 3てん"} << Words{"2P score 7", "2ピー 7てん"} << nothing
      << Words{"2P wins", "2ピーのかち"} << Words{"2P WIN", "2ピー ウィン"};
  QTest::newRow("draw")
      << TableSnapshot(Table().points(5, 5).markers(Marker::Winner, Marker::Winner).banner())
      << Words{"1P score 5", "1ピー 5てん"} << Words{"2P score 5", "2ピー 5てん"}
      << Words{"1P draw", "1ピー ひきわけ"} << Words{"2P draw", "2ピー ひきわけ"}
      << Words{"DRAW", "ドロー"};
  // Before the first deal the markers and points show what the window was built
  // with, which means nothing yet: the panels name their players.
  QTest::newRow("before the first deal")
      << undealt() << Words{"1P", "1ピー"} << Words{"2P", "2ピー"} << nothing << nothing << nothing;
}

void TableWordsTest::pointsMarkersAndBanner() {
  QFETCH(TableSnapshot, table);
  QFETCH(Words, points1P);
  QFETCH(Words, points2P);
  QFETCH(Words, marker1P);
  QFETCH(Words, marker2P);
  QFETCH(Words, banner);
  for (const char* l : trinero::testing::kReaderLanguages) {
    const QString language = QString::fromLatin1(l);
    const WordsIn words(language);
    QCOMPARE(trinero::scoreName(table, 0), points1P.in(language));
    QCOMPARE(trinero::scoreName(table, 1), points2P.in(language));
    QCOMPARE(trinero::markerName(table, 0), marker1P.in(language));
    QCOMPARE(trinero::markerName(table, 1), marker2P.in(language));
    QCOMPARE(trinero::bannerName(table), banner.in(language));
    // The same names in reading order, as the announcer and the controls tell them.
    const auto names = trinero::controlNames(table);
    QCOMPARE(names[trinero::scoreControl(1)], points2P.in(language));
    QCOMPARE(names[trinero::markerControl(0)], marker1P.in(language));
    QCOMPARE(names[trinero::kBannerControl], banner.in(language));
  }
}

void TableWordsTest::status_data() {
  QTest::addColumn<TableSnapshot>("table");
  QTest::addColumn<Words>("status");
  QTest::newRow("fresh deal") << TableSnapshot(Table())
                              << Words{"1P to play 1P score 0 2P score 0",
                                       "1ピーのばん 1ピー 0てん 2ピー 0てん"};
  QTest::newRow("2P to move") << TableSnapshot(
                                     Table().points(2, 0).markers(Marker::None, Marker::Turn))
                              << Words{"2P to play 1P score 2 2P score 0",
                                       "2ピーのばん 1ピー 2てん 2ピー 0てん"};
  QTest::newRow("2P won")
      << TableSnapshot(Table().points(3, 7).markers(Marker::None, Marker::Winner).banner())
      << Words{"2P wins 1P score 3 2P score 7", "2ピーのかち 1ピー 3てん 2ピー 7てん"};
  QTest::newRow("draw")
      << TableSnapshot(Table().points(5, 5).markers(Marker::Winner, Marker::Winner).banner())
      << Words{"draw 1P score 5 2P score 5", "ひきわけ 1ピー 5てん 2ピー 5てん"};
  QTest::newRow("no marker") << TableSnapshot(Table().markers(Marker::None, Marker::None))
                             << Words{"1P score 0 2P score 0", "1ピー 0てん 2ピー 0てん"};
  QTest::newRow("before the first deal")
      << undealt() << Words{"no game dealt yet", "まだ ゲームが ありません"};
}

void TableWordsTest::status() {
  QFETCH(TableSnapshot, table);
  QFETCH(Words, status);
  const Words title{"Trinero Concentration", "トリネロ しんけいすいじゃく"};
  for (const char* l : trinero::testing::kReaderLanguages) {
    const QString language = QString::fromLatin1(l);
    const WordsIn words(language);
    QCOMPARE(trinero::tableStatus(table), status.in(language));
    QCOMPARE(trinero::gameTitle(), title.in(language));
  }
}

void TableWordsTest::describeChange_data() {
  QTest::addColumn<TableSnapshot>("before");
  QTest::addColumn<TableSnapshot>("after");
  QTest::addColumn<Words>("news");
  QTest::addColumn<QList<int>>("told");  // the cards whose numbers it tells
  const Table miss = Table().up(0, 10).up(1, 4);
  const Table twoPToMove = Table().markers(Marker::None, Marker::Turn);
  const Table nineOf1P = Table().points(9, 0);
  const Words newGame{"new game 1P to play", "あたらしいゲーム 1ピーのばん"};
  QTest::newRow("first card") << TableSnapshot(Table()) << TableSnapshot(Table().up(7, 7))
                              << Words{"1P card 8 shows 7", "1ピー カード 8ばん 7"}
                              << QList<int>{7};
  QTest::newRow("pair") << TableSnapshot(Table().up(7, 7))
                        << TableSnapshot(Table().taken(7, 7).taken(9, 7).points(1, 0))
                        << Words{"1P card 10 shows 7 pair 1P score 1",
                                 "1ピー カード 10ばん 7 ペア 1ピー 1てん"}
                        << QList<int>{9};
  QTest::newRow("second card of a miss")
      << TableSnapshot(Table().up(0, 10)) << TableSnapshot(miss)
      << Words{"1P card 2 shows 4", "1ピー カード 2ばん 4"} << QList<int>{1};
  QTest::newRow("miss turned back")
      << TableSnapshot(miss) << TableSnapshot(twoPToMove)
      << Words{"face down 2P to play", "うらむき 2ピーのばん"} << QList<int>{};
  QTest::newRow("2P's card") << TableSnapshot(twoPToMove)
                             << TableSnapshot(Table(twoPToMove).up(5, 6))
                             << Words{"2P card 6 shows 6", "2ピー カード 6ばん 6"} << QList<int>{5};
  QTest::newRow("2P's miss turned back")
      << TableSnapshot(Table(twoPToMove).up(0, 10).up(1, 4)) << TableSnapshot(Table())
      << Words{"face down 1P to play", "うらむき 1ピーのばん"} << QList<int>{};
  QTest::newRow("2P's pair") << TableSnapshot(Table(twoPToMove).points(1, 0).up(2, 9))
                             << TableSnapshot(
                                    Table(twoPToMove).points(1, 1).taken(2, 9).taken(12, 9))
                             << Words{"2P card 13 shows 9 pair 2P score 1",
                                      "2ピー カード 13ばん 9 ペア 2ピー 1てん"}
                             << QList<int>{12};
  QTest::newRow("last pair") << TableSnapshot(Table(nineOf1P).up(4, 10))
                             << TableSnapshot(Table(nineOf1P)
                                                  .taken(4, 10)
                                                  .taken(0, 10)
                                                  .points(10, 0)
                                                  .markers(Marker::Winner, Marker::None)
                                                  .banner())
                             << Words{"1P card 1 shows 10 pair 1P score 10 1P wins",
                                      "1ピー カード 1ばん 10 ペア 1ピー 10てん 1ピーのかち"}
                             << QList<int>{0};
  QTest::newRow("last pair, a draw")
      << TableSnapshot(Table().points(5, 4).markers(Marker::None, Marker::Turn).up(3, 3))
      << TableSnapshot(Table()
                           .points(5, 5)
                           .markers(Marker::Winner, Marker::Winner)
                           .banner()
                           .taken(3, 3)
                           .taken(19, 3))
      << Words{"2P card 20 shows 3 pair 2P score 5 draw",
               "2ピー カード 20ばん 3 ペア 2ピー 5てん ひきわけ"}
      << QList<int>{19};
  const Table won = Table().points(10, 0).markers(Marker::Winner, Marker::None).banner();
  QTest::newRow("turn-back after the last pair")
      << TableSnapshot(won) << TableSnapshot(won) << Words{} << QList<int>{};
  QTest::newRow("new game") << TableSnapshot(Table().taken(7, 7).taken(9, 7).points(1, 0).up(0, 10))
                            << TableSnapshot(Table().dealt()) << newGame << QList<int>{};
  QTest::newRow("new game on a fresh deal")
      << TableSnapshot(Table()) << TableSnapshot(Table().dealt()) << newGame << QList<int>{};
  QTest::newRow("new game while 2P's miss shows")
      << TableSnapshot(Table(twoPToMove).up(0, 10).up(1, 4)) << TableSnapshot(Table().dealt())
      << newGame << QList<int>{};
  // A deal in the same second lays out the same cards: still a game of its own.
  QTest::newRow("new game, a card up on both deals")
      << TableSnapshot(Table().up(3, 3)) << TableSnapshot(Table().dealt().up(3, 3)) << newGame
      << QList<int>{};
  QTest::newRow("the first deal after a start-up that stopped")
      << undealt() << TableSnapshot(Table()) << newGame << QList<int>{};
  QTest::newRow("a lock alone is no news")
      << TableSnapshot(miss) << TableSnapshot(Table(miss).allLocked()) << Words{} << QList<int>{};
  QTest::newRow("a card turned up with no marker")
      << TableSnapshot(Table().markers(Marker::None, Marker::None))
      << TableSnapshot(Table().markers(Marker::None, Marker::None).up(2, 9))
      << Words{"card 3 shows 9", "カード 3ばん 9"} << QList<int>{2};
}

void TableWordsTest::describeChange() {
  QFETCH(TableSnapshot, before);
  QFETCH(TableSnapshot, after);
  QFETCH(Words, news);
  QFETCH(QList<int>, told);
  for (const char* l : trinero::testing::kReaderLanguages) {
    const QString language = QString::fromLatin1(l);
    const WordsIn words(language);
    const QString said = trinero::describeChange(before, after);
    QCOMPARE(said, news.in(language));
    QCOMPARE(trinero::cardsTold(before, after), told);
    // Nothing of a card that is face down after the change is told.
    for (int p = 0; p < trinero::kCards; ++p) {
      if (after.cards[p].faceUp) continue;
      const QString card = language == u"ja" ? QStringLiteral("カード %1ばん").arg(p + 1)
                                             : QStringLiteral("card %1 ").arg(p + 1);
      QVERIFY(!said.contains(card));
    }
  }
}

void TableWordsTest::menuNames_data() {
  QTest::addColumn<QString>("objectName");
  QTest::addColumn<Words>("name");
  QTest::newRow("N1") << "N1" << Words{"System", "システム"};
  QTest::newRow("Mmn_start") << "Mmn_start" << Words{"Start", "スタート"};
  QTest::newRow("Mmn_end") << "Mmn_end" << Words{"Quit", "しゅうりょう"};
  QTest::newRow("Mmn_mode") << "Mmn_mode" << Words{"Mode", "モード"};
  QTest::newRow("Mmn_2p") << "Mmn_2p" << Words{"two players", "2ピー"};
  QTest::newRow("Mmn_cp_1") << "Mmn_cp_1" << Words{"computer easy", "シーピー イージー"};
  QTest::newRow("Mmn_cp_2") << "Mmn_cp_2" << Words{"computer normal", "シーピー ノーマル"};
  QTest::newRow("Mmn_cp_3") << "Mmn_cp_3" << Words{"computer hard", "シーピー ハード"};
  QTest::newRow("Pnl_card_3") << "Pnl_card_3" << Words{};
}

void TableWordsTest::menuNames() {
  QFETCH(QString, objectName);
  QFETCH(Words, name);
  for (const char* l : trinero::testing::kReaderLanguages) {
    const QString language = QString::fromLatin1(l);
    const WordsIn words(language);
    QCOMPARE(trinero::menuName(objectName), name.in(language));
  }
}

void TableWordsTest::spokenMessageEndsInAPause() {
  QCOMPARE(trinero::spokenMessage(QStringLiteral("1P to play 1P score 0 2P score 0")),
           QStringLiteral("1P to play 1P score 0 2P score 0\u3000"));
  QCOMPARE(trinero::spokenMessage(QStringLiteral("うらむき 2ピーのばん")),
           QStringLiteral("うらむき 2ピーのばん\u3000"));
}

// The language a player's locale variables ask for, as gettext reads them.
void TableWordsTest::language_data() {
  QTest::addColumn<QStringList>("variables");  // name=value; "desktop" for its languages
  QTest::addColumn<QString>("language");
  QTest::newRow("Japanese desktop") << QStringList{"LANG=ja_JP.UTF-8"} << "ja";
  QTest::newRow("English desktop") << QStringList{"LANG=en_US.UTF-8"} << "en";
  QTest::newRow("German desktop: no words of its own") << QStringList{"LANG=de_DE.UTF-8"} << "en";
  QTest::newRow("nothing set") << QStringList{} << "en";
  QTest::newRow("LC_ALL wins over LANG")
      << QStringList{"LC_ALL=ja_JP.UTF-8", "LANG=en_US.UTF-8"} << "ja";
  QTest::newRow("LC_MESSAGES wins over LANG")
      << QStringList{"LC_MESSAGES=en_GB.UTF-8", "LANG=ja_JP.UTF-8"} << "en";
  QTest::newRow("LC_ALL wins over LC_MESSAGES")
      << QStringList{"LC_ALL=ja_JP.eucJP", "LC_MESSAGES=en_GB.UTF-8"} << "ja";
  QTest::newRow("empty LC_ALL counts as unset")
      << QStringList{"LC_ALL=", "LANG=ja_JP.UTF-8"} << "ja";
  QTest::newRow("LANGUAGE first") << QStringList{"LANGUAGE=ja", "LANG=en_US.UTF-8"} << "ja";
  QTest::newRow("LANGUAGE in order")
      << QStringList{"LANGUAGE=fr:en:ja", "LANG=ja_JP.UTF-8"} << "en";
  QTest::newRow("LANGUAGE, the first with words")
      << QStringList{"LANGUAGE=fr_FR:ja_JP", "LANG=de_DE.UTF-8"} << "ja";
  QTest::newRow("LANGUAGE stands in for the locale's language")
      << QStringList{"LANGUAGE=fr", "LANG=ja_JP.UTF-8"} << "en";
  QTest::newRow("LANGUAGE passed over in the C locale")
      << QStringList{"LANGUAGE=ja", "LANG=C"} << "en";
  QTest::newRow("LANGUAGE counts in C.UTF-8")
      << QStringList{"LANGUAGE=ja", "LC_ALL=C.UTF-8"} << "ja";
  QTest::newRow("C.UTF-8 alone") << QStringList{"LANG=C.UTF-8"} << "en";
  QTest::newRow("POSIX") << QStringList{"LC_ALL=POSIX", "LANG=ja_JP.UTF-8"} << "en";
  QTest::newRow("a modifier") << QStringList{"LANG=ja_JP.UTF-8@cjknarrow"} << "ja";
  // With no locale variable, as on Windows: the desktop's own languages.
  QTest::newRow("a Japanese desktop, no variables") << QStringList{"desktop=ja-JP,en-US"} << "ja";
  QTest::newRow("an English desktop, no variables") << QStringList{"desktop=en-GB,ja-JP"} << "en";
  QTest::newRow("the desktop counts for nothing beside LANG")
      << QStringList{"LANG=en_US.UTF-8", "desktop=ja-JP"} << "en";
  QTest::newRow("LANGUAGE counts for nothing without a locale")
      << QStringList{"LANGUAGE=ja", "desktop=C"} << "en";
}

void TableWordsTest::language() {
  QFETCH(QStringList, variables);
  QFETCH(QString, language);
  const auto variable = [&](const char* name) {
    const QString prefix = QString::fromLatin1(name) + u'=';
    for (const QString& set : variables) {
      if (set.startsWith(prefix)) return set.mid(prefix.size());
    }
    return QString();
  };
  const QStringList desktop = variable("desktop").split(u',', Qt::SkipEmptyParts);
  QCOMPARE(trinero::readerLanguage(trinero::wantedLanguages(variable, desktop),
                                   trinero::translatedLanguages()),
           language);
}

QTEST_GUILESS_MAIN(TableWordsTest)
#include "table_words_test.moc"
