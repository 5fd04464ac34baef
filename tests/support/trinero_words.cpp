// trinero_words.cpp: prints, as JSON, every text the game gives a screen reader, in
// each language it speaks: the names of the table's controls and the area's status
// through whole games at every level, the news of each event, every card in every
// state with every number, the game's name and the menus' names. The hearing test
// (tests/e2e/voice_words.py) passes each through a voice.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <random>
#include <vector>

#include "fake_table.h"
#include "game/table_snapshot.h"
#include "ui/menu_words.h"
#include "ui/table_words.h"
#include "words_in.h"

namespace {

using namespace trinero;
using testing::TableFixture;
using testing::WordsIn;

// Texts in the order they first come, each once.
class Texts {
 public:
  void add(const QString& text) {
    if (text.isEmpty() || seen_.contains(text)) return;
    seen_.insert(text);
    list_ << text;
  }
  // News as it is shown, when there is any.
  void addNews(const QString& news) {
    if (!news.isEmpty()) add(spokenMessage(news));
  }
  // What a screen reader is told of a table: each control's name and the status.
  void addTable(const TableSnapshot& table) {
    for (const QString& name : controlNames(table)) add(name);
    add(spokenMessage(tableStatus(table)));
  }
  QJsonArray json() const { return QJsonArray::fromStringList(list_); }

 private:
  QSet<QString> seen_;
  QStringList list_;
};

// Whole games of 1P clicking at random against a second person and each level, the
// timers ticking whenever nothing can be clicked: the table and the news of every
// event along the way.
void playGames(Texts& texts) {
  for (std::int32_t mode = 0; mode < kModes; ++mode) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      TableFixture f(1400000000 + seed * 7919);
      std::mt19937 clicks(seed * 31 + static_cast<std::uint32_t>(mode));
      TableSnapshot before = snapshotOf(f.game.state(), f.game.deals());
      texts.addTable(before);
      const auto after = [&] {
        const TableSnapshot now = snapshotOf(f.game.state(), f.game.deals());
        texts.addNews(describeChange(before, now));
        texts.addTable(now);
        before = now;
      };
      f.game.InitGame();
      after();
      f.chooseMode(mode);
      after();
      for (int events = 0; events < 500; ++events) {
        if (f.game.state().game_end == 1 && !f.table.anyTimerRunning()) break;
        std::vector<std::int32_t> clickable;
        for (std::int32_t p = 0; p < kCards; ++p) {
          if (f.table.enabled[p]) clickable.push_back(p);
        }
        if (clickable.empty() || clicks() % 4 == 0) {
          if (!f.table.tick()) break;
        } else {
          f.game.TurnUp(clickable[clicks() % clickable.size()]);
        }
        after();
      }
      f.game.NewGame();
      after();
    }
  }
}

// Two people playing to each end a game can have: 1P takes `pairsOf1P` pairs, misses,
// and 2P takes the rest.
void playToTheEnd(Texts& texts, int pairsOf1P) {
  TableFixture f;
  TableSnapshot before = snapshotOf(f.game.state(), f.game.deals());
  const auto event = [&](auto&& handle) {
    handle();
    const TableSnapshot now = snapshotOf(f.game.state(), f.game.deals());
    texts.addNews(describeChange(before, now));
    texts.addTable(now);
    before = now;
  };
  event([&] { f.game.InitGame(); });
  const auto take = [&](std::int32_t k) {
    for (const std::int32_t p : f.pairOf(k)) event([&] { f.game.TurnUp(p); });
  };
  for (std::int32_t k = 0; k < pairsOf1P; ++k) take(k);
  if (pairsOf1P < kPictures) {
    for (const std::int32_t p : f.missOf()) event([&] { f.game.TurnUp(p); });
    event([&] { f.table.tick(); });
    for (std::int32_t k = pairsOf1P; k < kPictures; ++k) take(k);
  }
  event([&] { f.table.tick(); });
}

// Every card in every state, each number shown somewhere.
void addEveryCard(Texts& texts) {
  TableSnapshot table = snapshotOf(GameState{}, 0);
  for (int p = 0; p < kCards; ++p) texts.add(cardName(table, p));
  table.deals = 1;
  for (int p = 0; p < kCards; ++p) {
    CardView& card = table.cards[p];
    card = CardView{};
    texts.add(cardName(table, p));
    card.faceUp = true;
    card.number = p % kPictures + 1;
    texts.add(cardName(table, p));
    card.taken = true;
    card.number = (p + 3) % kPictures + 1;
    texts.add(cardName(table, p));
  }
}

QJsonArray wordsIn(const QString& language) {
  const WordsIn words(language);
  if (!words.ok()) {
    std::fprintf(stderr, "trinero_words: no words in %s\n", qPrintable(language));
    std::exit(1);
  }
  Texts texts;
  texts.add(gameTitle());
  texts.add(spokenMessage(gameTitle()));
  for (const QString& entry : namedMenuEntries()) texts.add(menuName(entry));
  addEveryCard(texts);
  for (int pairsOf1P : {10, 5, 3}) playToTheEnd(texts, pairsOf1P);
  playGames(texts);
  return texts.json();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QJsonObject all;
  for (const char* language : testing::kReaderLanguages) {
    all.insert(QString::fromLatin1(language), wordsIn(QString::fromLatin1(language)));
  }
  const QByteArray json = QJsonDocument(all).toJson();
  return std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout) ==
                 static_cast<std::size_t>(json.size())
             ? 0
             : 1;
}
