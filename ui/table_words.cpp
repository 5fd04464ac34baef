// table_words.cpp: the words a screen reader is given for the table and for what
// happens on it. To change what is said when a card is turned up, a pair is taken,
// the turn passes or a game ends, look here; their Japanese is in
// translations/trinero_ja.ts.
#include "ui/table_words.h"

#include <QCoreApplication>
#include <QStringList>

namespace trinero {

// The context the table's words are translated in.
class TableWords {
  Q_DECLARE_TR_FUNCTIONS(TableWords)
};

namespace {

// Parts the words of a card without a space: speech parts the words there, while a
// screen reader's review takes the card as one word. (Braille tables differ: some
// leave a cell there, some run the words together.)
constexpr char16_t kUnspacedBreak = u'\u200B';

QString oneReviewWord(QString words) {
  return words.replace(u' ', kUnspacedBreak);
}

QString side(int player) {
  return TableWords::tr("%1P").arg(player + 1);
}

// The player whose turn the markers show, or -1 when none does.
int toMove(const TableSnapshot& table) {
  for (int player = 0; player < kPlayers; ++player) {
    if (table.markers[player] == Marker::Turn) return player;
  }
  return -1;
}

bool won(const TableSnapshot& table, int player) {
  return table.markers[player] == Marker::Winner;
}

QString toPlay(int player) {
  return TableWords::tr("%1 to play").arg(side(player));
}

QString wins(int player) {
  return TableWords::tr("%1 wins").arg(side(player));
}

// How the game ended, by the markers: both players' mean a draw.
QString result(const TableSnapshot& table) {
  if (won(table, 0) && won(table, 1)) return TableWords::tr("draw");
  if (won(table, 0)) return wins(0);
  if (won(table, 1)) return wins(1);
  return {};
}

bool newDeal(const TableSnapshot& before, const TableSnapshot& after) {
  return after.deals != before.deals;
}

QString score(int player, int points) {
  return TableWords::tr("%1 score %2").arg(side(player)).arg(points);
}

}  // namespace

QString cardName(const TableSnapshot& table, int p) {
  const CardView& card = table.cards[p];
  const int row = p / kColumns + 1;
  const int column = p % kColumns + 1;
  if (!table.dealt() || !card.faceUp) {
    const char* const words =
        table.dealt() ? QT_TRANSLATE_NOOP("TableWords", "card %1 row %2 column %3 face down")
                      : QT_TRANSLATE_NOOP("TableWords", "card %1 row %2 column %3 not dealt");
    return oneReviewWord(TableWords::tr(words).arg(p + 1).arg(row).arg(column));
  }
  const char* const words =
      card.taken ? QT_TRANSLATE_NOOP("TableWords", "card %1 row %2 column %3 shows %4 taken")
                 : QT_TRANSLATE_NOOP("TableWords", "card %1 row %2 column %3 shows %4");
  return oneReviewWord(TableWords::tr(words).arg(p + 1).arg(row).arg(column).arg(card.number));
}

QString scoreName(const TableSnapshot& table, int player) {
  // Before the first deal the panel's figure means nothing: it names its player.
  if (!table.dealt()) return side(player);
  return score(player, table.points[player]);
}

QString markerName(const TableSnapshot& table, int player) {
  switch (table.markers[player]) {
    case Marker::Turn:
      return toPlay(player);
    case Marker::Winner:
      return won(table, kPlayers - 1 - player) ? TableWords::tr("%1 draw").arg(side(player))
                                               : wins(player);
    case Marker::None:
      break;
  }
  return {};
}

QString bannerName(const TableSnapshot& table) {
  if (!table.banner) return {};
  if (won(table, 0) == won(table, 1)) return TableWords::tr("DRAW");
  return TableWords::tr("%1 WIN").arg(side(won(table, 0) ? 0 : 1));
}

std::array<QString, kTableControls> controlNames(const TableSnapshot& table) {
  std::array<QString, kTableControls> names;
  for (int p = 0; p < kCards; ++p) names[static_cast<std::size_t>(p)] = cardName(table, p);
  for (int player = 0; player < kPlayers; ++player) {
    names[static_cast<std::size_t>(markerControl(player))] = markerName(table, player);
    names[static_cast<std::size_t>(scoreControl(player))] = scoreName(table, player);
  }
  names[static_cast<std::size_t>(kBannerControl)] = bannerName(table);
  return names;
}

QString gameTitle() {
  return TableWords::tr("Trinero Concentration");
}

QString tableStatus(const TableSnapshot& table) {
  if (!table.dealt()) return TableWords::tr("no game dealt yet");
  QStringList words;
  const int player = toMove(table);
  if (player >= 0) words << toPlay(player);
  if (table.banner) words << result(table);
  for (int p = 0; p < kPlayers; ++p) words << scoreName(table, p);
  return words.join(u' ');
}

QString describeChange(const TableSnapshot& before, const TableSnapshot& after) {
  QStringList words;
  const int player = toMove(after);
  if (newDeal(before, after)) {
    words << TableWords::tr("new game");
    if (player >= 0) words << toPlay(player);
    return words.join(u' ');
  }
  // The cards turned up are the mover's: the marker passes only at the turn-back.
  const int mover = toMove(before);
  for (const int p : cardsTold(before, after)) {
    const int number = after.cards[p].number;
    words << (mover >= 0
                  ? TableWords::tr("%1 card %2 shows %3").arg(side(mover)).arg(p + 1).arg(number)
                  : TableWords::tr("card %1 shows %2").arg(p + 1).arg(number));
  }
  for (int p = 0; p < kPlayers; ++p) {
    if (after.points[p] > before.points[p]) {
      words << TableWords::tr("pair %1").arg(score(p, after.points[p]));
    }
  }
  bool turnedDown = false;
  for (int p = 0; p < kCards; ++p) {
    if (before.cards[p].faceUp && !after.cards[p].faceUp) turnedDown = true;
  }
  if (turnedDown) words << TableWords::tr("face down");
  if (after.banner && !before.banner) {
    words << result(after);
  } else if (player >= 0 && player != mover) {
    words << toPlay(player);
  }
  return words.join(u' ');
}

QList<int> cardsTold(const TableSnapshot& before, const TableSnapshot& after) {
  QList<int> told;
  if (newDeal(before, after)) return told;
  for (int p = 0; p < kCards; ++p) {
    if (after.cards[p].faceUp && !before.cards[p].faceUp) told << p;
  }
  return told;
}

QString spokenMessage(const QString& words) {
  return words + QStringLiteral("\u3000");
}

}  // namespace trinero
