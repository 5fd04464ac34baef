// table_words.h: what a screen reader is told of the table, in a sighted player's
// words: the names of the cards, points, markers and banner, how the game stands,
// and the news of each event. Pure functions of the table's snapshots, in the
// language installed for the screen reader (English unless a translation is).
#pragma once

#include <QList>
#include <QString>
#include <array>

#include "game/table_snapshot.h"

namespace trinero {

// The table's controls a screen reader reads, in reading order: the cards row by
// row, then each player's marker and score panel, then the banner.
inline constexpr int kTableControls = kCards + 2 * kPlayers + 1;
inline constexpr int markerControl(int player) {
  return kCards + 2 * player;
}
inline constexpr int scoreControl(int player) {
  return kCards + 2 * player + 1;
}
inline constexpr int kBannerControl = kCards + 2 * kPlayers;

// The names are plain words and numbers: a screen reader reads punctuation aloud.
// A card tells its place, then whether it is face down or the number it shows, and
// whether its pair is taken: "card 8 row 2 column 3 face down", "card 8 row 2
// column 3 shows 7 taken". Its words are parted by zero-width spaces, which speech
// parts words at, so that a screen reader's review moves over a whole card in one
// step.
QString cardName(const TableSnapshot& table, int p);
// A score panel: "1P score 3".
QString scoreName(const TableSnapshot& table, int player);
// A marker: "1P to play", "1P wins", "1P draw", or nothing while it is empty.
QString markerName(const TableSnapshot& table, int player);
// The banner: "1P WIN", "2P WIN" or "DRAW" while it shows, else nothing.
QString bannerName(const TableSnapshot& table);
// Every control's name, in reading order.
std::array<QString, kTableControls> controlNames(const TableSnapshot& table);

// The game's name, as the window and the area around the table tell it.
QString gameTitle();
// Whose turn it is or how the game ended, and the points: "1P to play 1P score 0
// 2P score 0".
QString tableStatus(const TableSnapshot& table);

// What a player sees happen from one look at the table to the next:
// "1P card 8 shows 7", "pair 1P score 1", "face down 2P to play", "1P wins",
// "new game 1P to play". Empty when nothing a player would remark on changed.
QString describeChange(const TableSnapshot& before, const TableSnapshot& after);
// The cards whose numbers describeChange tells: those turned up, in order.
QList<int> cardsTold(const TableSnapshot& before, const TableSnapshot& after);

// Words made ready to be spoken as a message. A screen reader puts a full stop after
// a final letter or digit, and Japanese speech reads a full stop aloud ("ピリオド");
// after an ideographic space it puts none, and speech reads the space as the pause
// it is.
QString spokenMessage(const QString& words);

}  // namespace trinero
