// table_words.cpp: the words a screen reader is given for the table and for what
// happens on it. To change what is said when a card is turned up, a pair is taken,
// the turn passes or a game ends, look here.
#include "ui/table_words.h"

#include <QStringList>

namespace trinero {

namespace {

QString side(int player) {
  return QStringLiteral("%1P").arg(player + 1);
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

// How the game ended, by the markers: both players' mean a draw.
QString result(const TableSnapshot& table) {
  if (won(table, 0) && won(table, 1)) return QStringLiteral("引き分け");
  if (won(table, 0)) return side(0) + QStringLiteral("の勝ち");
  if (won(table, 1)) return side(1) + QStringLiteral("の勝ち");
  return {};
}

bool newDeal(const TableSnapshot& before, const TableSnapshot& after) {
  return after.deals != before.deals;
}

}  // namespace

QString cardName(int p, const CardView& card) {
  const QString name =
      QStringLiteral("カード %1 %2行 %3列 ").arg(p + 1).arg(p / kColumns + 1).arg(p % kColumns + 1);
  if (!card.faceUp) return name + QStringLiteral("裏向き");
  if (card.taken) return name + QStringLiteral("%1 取得済み").arg(card.number);
  return name + QString::number(card.number);
}

QString scoreName(const TableSnapshot& table, int player) {
  return QStringLiteral("%1 %2点").arg(side(player)).arg(table.points[player]);
}

QString markerName(const TableSnapshot& table, int player) {
  switch (table.markers[player]) {
    case Marker::Turn:
      return side(player) + QStringLiteral("の番");
    case Marker::Winner:
      return won(table, kPlayers - 1 - player) ? side(player) + QStringLiteral(" 引き分け")
                                               : side(player) + QStringLiteral("の勝ち");
    case Marker::None:
      break;
  }
  return {};
}

QString bannerName(const TableSnapshot& table) {
  if (!table.banner) return {};
  if (won(table, 0) == won(table, 1)) return QStringLiteral("DRAW");
  return (won(table, 0) ? side(0) : side(1)) + QStringLiteral(" WIN");
}

QString gameTitle() {
  return QStringLiteral("トリネロ 神経衰弱");
}

QString tableStatus(const TableSnapshot& table) {
  QStringList words;
  const int player = toMove(table);
  if (player >= 0) words << side(player) + QStringLiteral("の番");
  if (table.banner) words << result(table);
  for (int p = 0; p < kPlayers; ++p) words << scoreName(table, p);
  return words.join(u' ');
}

QString describeChange(const TableSnapshot& before, const TableSnapshot& after) {
  QStringList words;
  const int player = toMove(after);
  if (newDeal(before, after)) {
    words << QStringLiteral("新しいゲーム");
    if (player >= 0) words << side(player) + QStringLiteral("の番");
    return words.join(u' ');
  }
  // The cards turned up are the mover's: the marker passes only at the turn-back.
  const int mover = toMove(before);
  for (const int p : cardsTold(before, after)) {
    words << QStringLiteral("%1カード %2 は %3")
                 .arg(mover >= 0 ? side(mover) + u' ' : QString())
                 .arg(p + 1)
                 .arg(after.cards[p].number);
  }
  for (int p = 0; p < kPlayers; ++p) {
    if (after.points[p] > before.points[p]) {
      words << QStringLiteral("ペア %1 %2点").arg(side(p)).arg(after.points[p]);
    }
  }
  bool turnedDown = false;
  for (int p = 0; p < kCards; ++p) {
    if (before.cards[p].faceUp && !after.cards[p].faceUp) turnedDown = true;
  }
  if (turnedDown) words << QStringLiteral("裏向き");
  if (after.banner && !before.banner) {
    words << result(after);
  } else if (player >= 0 && player != mover) {
    words << side(player) + QStringLiteral("の番");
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
