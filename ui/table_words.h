// table_words.h: what a screen reader is told of the table, in a sighted player's
// words: the names of the cards, points, markers and banner, how the game stands,
// and the news of each event. Pure functions of the table's snapshots.
#pragma once

#include <QList>
#include <QString>

#include "ui/table_snapshot.h"

namespace trinero {

// The names are plain words and numbers: a screen reader reads punctuation aloud.
// Card p (0..19) by its place in reading order, then "裏向き" while it is face down,
// or the number it shows, and "取得済み" once its pair is taken:
// "カード 8 2行 3列 裏向き", "カード 8 2行 3列 7 取得済み".
QString cardName(int p, const CardView& card);
// A score panel: "1P 3点".
QString scoreName(const TableSnapshot& table, int player);
// A marker: "1Pの番", "1Pの勝ち", "1P 引き分け", or nothing while it is empty.
QString markerName(const TableSnapshot& table, int player);
// The banner: "1P WIN", "2P WIN" or "DRAW" while it shows, else nothing.
QString bannerName(const TableSnapshot& table);

// The game's name as the area around the table tells it: "トリネロ 神経衰弱".
QString gameTitle();
// Whose turn it is or how the game ended, and the points: "1Pの番 1P 0点 2P 0点".
QString tableStatus(const TableSnapshot& table);

// What a player sees happen from one look at the table to the next:
// "1P カード 8 は 7", "ペア 1P 1点", "裏向き 2Pの番", "1Pの勝ち",
// "新しいゲーム 1Pの番". Empty when nothing a player would remark on changed.
QString describeChange(const TableSnapshot& before, const TableSnapshot& after);
// The cards whose numbers describeChange tells: those turned up, in order.
QList<int> cardsTold(const TableSnapshot& before, const TableSnapshot& after);

// Words made ready to be spoken as a message. A screen reader puts a full stop after
// a final letter or digit, and Japanese speech reads a full stop aloud ("ピリオド");
// after an ideographic space it puts none, and speech reads the space as the pause
// it is.
QString spokenMessage(const QString& words);

}  // namespace trinero
