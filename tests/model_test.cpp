// Long random sequences of everything a player and the timers can do, in every
// mode; after each event the table must still be a sound table.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "fake_table.h"

namespace trinero {
namespace {

using testing::TableFixture;

class Model {
 public:
  explicit Model(std::uint32_t seed) : f(1500000000 + seed), events(seed) {
    f.game.InitGame();
    seen.fill(false);
  }

  // One event a player or a timer could produce right now.
  std::string step() {
    std::vector<std::int32_t> clickable;
    for (std::int32_t p = 0; p < kCards; ++p) {
      if (f.table.enabled[p]) clickable.push_back(p);
    }
    const int kind = std::uniform_int_distribution<int>(0, 99)(events);
    if (kind < 2) {
      f.clock.seconds += 1;
      f.game.NewGame();
      return "Start";
    }
    if (kind < 8 && f.table.mode_menu) {
      const int m = std::uniform_int_distribution<int>(0, kModes - 1)(events);
      f.chooseMode(m);
      return "mode " + std::to_string(m);
    }
    if ((kind < 60 || !f.table.anyTimerRunning()) && !clickable.empty()) {
      const auto i = std::uniform_int_distribution<std::size_t>(0, clickable.size() - 1)(events);
      f.game.TurnUp(clickable[i]);
      return "click " + std::to_string(clickable[i]);
    }
    if (f.table.tick()) return "tick at " + std::to_string(f.table.now_ms);
    // Nothing runs and nothing can be clicked: that is only right once the
    // game is over.
    EXPECT_EQ(f.game.state().game_end, 1) << "the table is stuck";
    f.game.NewGame();
    return "Start after the end";
  }

  // The table's invariants, and the window in step with them.
  void check(const std::string& event) {
    SCOPED_TRACE(event);
    const GameState& s = f.game.state();
    for (std::int32_t k = 0; k < kPictures; ++k) {
      ASSERT_EQ(std::count(s.card_pic.begin(), s.card_pic.end(), k), 2);
    }
    ASSERT_GE(s.up_count, 0);
    ASSERT_LE(s.up_count, 2);
    if (s.up_count == 2) {
      ASSERT_NE(s.up_card[0], s.up_card[1]);
    }

    trackSeen();
    std::int32_t taken = 0;
    std::array<bool, kCards> inTry{};
    for (std::int32_t i = 0; i < s.up_count; ++i) inTry[s.up_card[i]] = true;
    for (std::int32_t p = 0; p < kCards; ++p) {
      taken += s.card_taken[p];
      ASSERT_FALSE(inTry[p] && s.card_taken[p] == 1);
      ASSERT_EQ(f.table.face_up[p], inTry[p] || s.card_taken[p] == 1) << "card " << p;
      if (inTry[p] || s.card_taken[p] == 1) {
        ASSERT_FALSE(f.table.enabled[p]) << "card " << p;
      }
      ASSERT_EQ(s.cp_memory[p], seen[p] ? s.card_pic[p] : kUnseen) << "card " << p;
    }
    ASSERT_EQ(taken, 2 * (s.point[0] + s.point[1]));
    ASSERT_LE(s.point[0] + s.point[1], kPictures);
    ASSERT_EQ(s.game_end == 1, taken == kCards);
    ASSERT_TRUE(s.turn == 0 || s.turn == 1);
    ASSERT_EQ(s.mode, f.table.checked_mode);
    ASSERT_EQ(s.cp_rate, (std::array<std::int32_t, kModes>{0, 6, 7, 10}));
    ASSERT_EQ(f.table.points0, std::to_string(s.point[0]));
    ASSERT_EQ(f.table.points1, std::to_string(s.point[1]));

    // The computer plays only on 2P's turn in a computer mode, with the
    // table locked and the mode menu greyed.
    if (f.table.cp.due) {
      ASSERT_EQ(s.turn, 1);
      ASSERT_GT(s.mode, 0);
      ASSERT_FALSE(f.table.mode_menu);
      ASSERT_TRUE(
          std::none_of(f.table.enabled.begin(), f.table.enabled.end(), [](bool e) { return e; }));
    }
    // A person to move with nothing pending can use every card left.
    if (!f.table.anyTimerRunning() && s.game_end == 0) {
      ASSERT_TRUE(f.table.mode_menu);
      for (std::int32_t p = 0; p < kCards; ++p) {
        ASSERT_EQ(f.table.enabled[p], s.card_taken[p] == 0 && !inTry[p]) << "card " << p;
      }
      ASSERT_TRUE(s.turn == 0 || s.mode == 0);
    }
    ASSERT_FALSE(f.table.back.due && f.table.cp.due);
  }

  TableFixture f;

 private:
  // Cards turned up since the last deal, read off the window's calls.
  void trackSeen() {
    for (; readCalls < f.table.calls.size(); ++readCalls) {
      const std::string& call = f.table.calls[readCalls];
      if (call == "DrawFaces") seen.fill(false);
      if (call.rfind("FaceUp ", 0) == 0) seen[std::stoi(call.substr(7))] = true;
    }
  }

  std::mt19937 events;
  std::array<bool, kCards> seen{};
  std::size_t readCalls = 0;
};

TEST(Model, RandomPlayKeepsEveryInvariant) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    Model model(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int i = 0; i < 3000; ++i) {
      model.check(model.step());
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Whole games with 1P playing at random against each level, by ticks alone
// between its clicks: every game ends, and the computer never stalls.
TEST(Model, EveryLevelFinishesWholeGames) {
  for (std::int32_t level = 1; level < kModes; ++level) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      TableFixture f(1400000000 + seed * 977);
      f.game.InitGame();
      f.chooseMode(level);
      std::mt19937 clicks(seed);
      int events = 0;
      while (!(f.game.state().game_end == 1 && !f.table.anyTimerRunning())) {
        ASSERT_LT(++events, 2000) << "level " << level << " seed " << seed;
        if (f.table.tick()) continue;
        std::vector<std::int32_t> clickable;
        for (std::int32_t p = 0; p < kCards; ++p) {
          if (f.table.enabled[p]) clickable.push_back(p);
        }
        ASSERT_FALSE(clickable.empty()) << "stuck: nothing to click and no timer";
        f.game.TurnUp(clickable[clicks() % clickable.size()]);
      }
      EXPECT_EQ(f.game.state().point[0] + f.game.state().point[1], kPictures);
    }
  }
}

}  // namespace
}  // namespace trinero
