// game_table.h: one table of Concentration: its state and every rule that
// changes it. It touches the window only through TableOperations.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/computer_player.h"
#include "game/random.h"
#include "game/table_constants.h"
#include "game/table_operations.h"

namespace trinero {

// The record of one table. Flags hold 0 or 1.
//
// Whenever no event is being handled, these hold (GameTable::CheckInvariants
// checks them; debug and sanitizer builds do so at the end of every public
// operation, where the table is as sound as between events):
//  1. Before the first deal card_pic is all 0 and no card is up or taken.
//     After a deal every picture lies on exactly two positions, and card_pic
//     stays so until the next deal.
//  2. 0 <= up_count <= 2; up_card[0 .. up_count-1] are distinct positions,
//     not taken, and remembered by the computer.
//  3. Taken cards come in whole pairs: both positions of a picture or
//     neither, 2 * (point[0] + point[1]) positions in all.
//  4. point[0] + point[1] <= 10; game_end is 1 exactly when all twenty
//     positions are taken.
//  5. cp_memory[p] is kUnseen or card_pic[p]; every taken card is remembered.
//     (That it is kUnseen exactly for the cards not turned up since the deal
//     needs the game's history; the random-play test checks that.)
//  6. turn, pair_made and game_end are flags; mode is 0..3; cp_step is 0..2.
//  7. cp_rate is kLevelValues once start-up has set it, and never changes
//     after.
// What the window shows follows from this record (snapshotOf, in
// table_snapshot.h): the rules keep their table operations in step with it.
struct GameState {
  CardRow card_pic{};         // picture number at each position
  std::int32_t up_count = 0;  // cards up in the current try
  std::array<std::int32_t, kCardsPerTry> up_card{};
  CardRow card_taken{};   // 1 once the card's pair is taken
  std::int32_t turn = 0;  // player to move
  std::array<std::int32_t, kPlayers> point{};
  std::int32_t pair_made = 0;  // the last judged try was a pair, game goes on
  std::int32_t mode = 0;       // survives new games
  std::int32_t cp_step = 0;    // computer ticks in its current try
  std::int32_t game_end = 0;
  CardRow cp_memory{};                         // picture seen at each position, or kUnseen
  std::array<std::int32_t, kModes> cp_rate{};  // level value per computer mode
};

class GameTable {
 public:
  // `choose` is the computer player: it picks each card of the computer's tries.
  GameTable(TableOperations& table, SecondsClock& clock, ChooseCardFn choose)
      : table_(table), clock_(clock), choose_(choose) {}

  // Start-up: fixed values, sounds, the "２P" mark, pictures, the first game.
  // An error from the sounds or the pictures leaves it at that step.
  void InitGame();
  // "スタート": a clean new deal with 1P to move.
  void NewGame();

  // A click on an enabled card.
  void TurnUp(std::int32_t p);

  // Timer ticks.
  void Tmr_backTimer();
  void Tmr_cpTimer();

  // The "モード" items.
  void Mmn_2pClick() { chooseMode(0); }
  void Mmn_cp_1Click() { chooseMode(1); }
  void Mmn_cp_2Click() { chooseMode(2); }
  void Mmn_cp_3Click() { chooseMode(3); }

  const GameState& state() const { return s_; }
  const Random& random() const { return random_; }
  // The deals since start-up: each one begins a new game.
  std::int32_t deals() const { return deals_; }

  // The first invariant of GameState that does not hold, in words; empty
  // when the table is sound.
  std::string CheckInvariants() const;

 private:
  void DealCards();
  void SeedRandom();
  std::int32_t RandomBelow(std::int32_t n) { return random_.below(n); }
  void JudgePair();
  void CheckEnd();
  void LockCards(std::int32_t lock);
  void StartCpTurn();
  void HandCpTurnToPerson();
  void CpChoose();

  void chooseMode(std::int32_t m);
  bool computerMayPlay() const;

  TableOperations& table_;
  SecondsClock& clock_;
  ChooseCardFn choose_;
  Random random_;
  GameState s_;
  std::int32_t deals_ = 0;
};

// The "モード" items' commands, indexed by the mode each one chooses.
inline constexpr void (GameTable::*kModeCommands[kModes])() = {
    &GameTable::Mmn_2pClick, &GameTable::Mmn_cp_1Click, &GameTable::Mmn_cp_2Click,
    &GameTable::Mmn_cp_3Click};

}  // namespace trinero
