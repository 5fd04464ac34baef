// table_snapshot.cpp: what a sighted player sees on the table, from the table's
// record alone. The random-play test holds it to what the table operations did.
#include "game/table_snapshot.h"

namespace trinero {

namespace {

// The table is closed to every click: a miss shows until the turn-back, or the
// computer holds the table for its turn.
bool wholeTableLocked(const GameState& s) {
  const bool missShows = s.up_count == kCardsPerTry;
  const bool computersTurn = s.turn == 1 && s.mode > kModeTwoPlayers && s.game_end == 0;
  return missShows || computersTurn;
}

std::array<Marker, kPlayers> markersOf(const GameState& s) {
  if (s.game_end == 1) {
    const bool won0 = s.point[0] >= s.point[1];
    const bool won1 = s.point[1] >= s.point[0];
    return {won0 ? Marker::Winner : Marker::None, won1 ? Marker::Winner : Marker::None};
  }
  return {s.turn == 0 ? Marker::Turn : Marker::None, s.turn == 1 ? Marker::Turn : Marker::None};
}

}  // namespace

TableSnapshot snapshotOf(const GameState& s, std::int32_t deals) {
  TableSnapshot table;
  table.deals = deals;
  if (!table.dealt()) return table;  // every card locked, nothing else shows a game

  std::array<bool, kCards> inTry{};
  for (std::int32_t i = 0; i < s.up_count; ++i) inTry[s.up_card[i]] = true;
  const bool allLocked = wholeTableLocked(s);
  for (std::int32_t p = 0; p < kCards; ++p) {
    CardView& card = table.cards[p];
    card.taken = s.card_taken[p] == 1;
    card.faceUp = card.taken || inTry[p];
    card.locked = card.faceUp || allLocked;
    card.number = card.faceUp ? s.card_pic[p] + 1 : 0;
  }
  table.points = {s.point[0], s.point[1]};
  table.markers = markersOf(s);
  table.banner = s.game_end == 1;
  return table;
}

}  // namespace trinero
