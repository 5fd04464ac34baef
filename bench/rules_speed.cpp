// rules_speed.cpp: how many whole games per second the rules play on their
// own: the computer at HARD against a 1P who clicks at random.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "cpu/computer_choice.h"
#include "fake_clock.h"
#include "game/game_table.h"
#include "null_table.h"

namespace {

using namespace trinero;

// A table that only keeps what the loop below needs: which cards take clicks
// and which timers run.
class BareTable : public testing::NullTable {
 public:
  std::array<bool, kCards> enabled{};
  bool back = false, cp = false;

  void LockCard(std::int32_t p) override { enabled[p] = false; }
  void UnlockCard(std::int32_t p) override { enabled[p] = true; }
  void SetBackTimer(bool on) override { back = on; }
  void SetCpTimer(bool on) override { cp = on; }
};

}  // namespace

int main() {
  BareTable table;
  testing::FixedClock clock(1600000000);  // moved on a second every game
  GameTable game(table, clock, ChooseCard);
  game.InitGame();
  game.Mmn_cp_3Click();
  std::mt19937 clicks(7);
  std::vector<std::int32_t> choices;

  constexpr int kGames = 200000;
  long events = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int g = 0; g < kGames; ++g) {
    ++clock.seconds;  // a new deal each game
    game.NewGame();
    while (!(game.state().game_end == 1 && !table.back && !table.cp)) {
      ++events;
      if (table.cp) {
        game.Tmr_cpTimer();
      } else if (table.back) {
        game.Tmr_backTimer();
      } else {
        choices.clear();
        for (std::int32_t p = 0; p < kCards; ++p) {
          if (table.enabled[p]) choices.push_back(p);
        }
        game.TurnUp(choices[clicks() % choices.size()]);
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("rules-games-per-second %.0f events-per-game %.1f\n", kGames / seconds,
              static_cast<double>(events) / kGames);
  return 0;
}
