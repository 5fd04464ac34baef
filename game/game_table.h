// game_table.h: one table of Concentration: its state and every rule that
// changes it. It touches the window only through TableOperations.
#pragma once

#include <array>
#include <cstdint>

#include "game/random.h"
#include "game/table_constants.h"
#include "game/table_operations.h"

namespace trinero {

// The record of one table. Flags hold 0 or 1.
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
  GameTable(TableOperations& table, SecondsClock& clock) : table_(table), clock_(clock) {}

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

 private:
  void DealCards();
  void SeedRandom();
  std::int32_t RandomBelow(std::int32_t n) { return random_.below(n); }
  void JudgePair();
  void CheckEnd();
  void LockCards(std::int32_t lock);
  void StartCpTurn();
  void CpChoose();

  void chooseMode(std::int32_t m);
  bool computerMayPlay() const;

  TableOperations& table_;
  SecondsClock& clock_;
  Random random_;
  GameState s_;
};

// The "モード" items' commands, indexed by the mode each one chooses.
inline constexpr void (GameTable::*kModeCommands[kModes])() = {
    &GameTable::Mmn_2pClick, &GameTable::Mmn_cp_1Click, &GameTable::Mmn_cp_2Click,
    &GameTable::Mmn_cp_3Click};

}  // namespace trinero
