// computer_turn.cpp: the computer's turn as 2P, one card per tick of its
// timer, two ticks a try, going on for as long as it takes pairs.
#include "game/after_event.h"

namespace trinero {

void GameTable::StartCpTurn() {
  LockCards(1);
  // A card that a person as 2P left up is the first of the computer's try.
  s_.cp_step = s_.up_count;
  table_.SetCpTimer(true);
  table_.SetModeMenu(false);
}

void GameTable::Tmr_cpTimer() {
  const AfterEvent check(*this);
  // A tick that finds the computer with no right to play ends its turn here;
  // its choice could never finish on such a table.
  if (!computerMayPlay()) {
    table_.SetCpTimer(false);
    return;
  }
  s_.cp_step += 1;
  if (s_.cp_step <= kCardsPerTry) CpChoose();
  if (s_.cp_step == kCardsPerTry) table_.SetCpTimer(false);
}

void GameTable::CpChoose() {
  const ChoiceView view{s_.card_taken, s_.cp_memory, s_.up_count, s_.up_card,
                        s_.cp_rate[s_.mode] * kRollPerLevel};
  TurnUp(choose_(view, [this](std::int32_t n) { return RandomBelow(n); }));
}

}  // namespace trinero
