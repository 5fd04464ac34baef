// Long random sequences of everything a player and the timers can do, in every
// mode; after each event the table must still be a sound table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "fake_table.h"
#include "game/table_snapshot.h"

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
    ASSERT_EQ(f.game.CheckInvariants(), "");

    // What the table alone cannot tell: a card is remembered exactly when it
    // was turned up since the deal, and the window shows what the rules hold.
    trackSeen();
    std::array<bool, kCards> inTry{};
    for (std::int32_t i = 0; i < s.up_count; ++i) inTry[s.up_card[i]] = true;
    for (std::int32_t p = 0; p < kCards; ++p) {
      ASSERT_EQ(f.table.face_up[p], inTry[p] || s.card_taken[p] == 1) << "card " << p;
      if (inTry[p] || s.card_taken[p] == 1) {
        ASSERT_FALSE(f.table.enabled[p]) << "card " << p;
      }
      ASSERT_EQ(s.cp_memory[p], seen[p] ? s.card_pic[p] : kUnseen) << "card " << p;
    }
    ASSERT_EQ(s.mode, f.table.checked_mode);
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
    checkSnapshot();
  }

  // What a screen reader is told comes from the record alone: it must show what
  // the table operations left on the window.
  void checkSnapshot() const {
    const TableSnapshot table = snapshotOf(f.game.state(), f.game.deals());
    ASSERT_TRUE(table.dealt());
    for (std::int32_t p = 0; p < kCards; ++p) {
      const CardView& card = table.cards[p];
      ASSERT_EQ(card.faceUp, f.table.face_up[p]) << "card " << p;
      ASSERT_EQ(card.locked, !f.table.enabled[p]) << "card " << p;
      ASSERT_EQ(card.number, card.faceUp ? f.table.faces[p] + 1 : 0) << "card " << p;
    }
    ASSERT_EQ(std::to_string(table.points[0]), f.table.points0);
    ASSERT_EQ(std::to_string(table.points[1]), f.table.points1);
    ASSERT_EQ(table.markers[0], f.table.marker0);
    ASSERT_EQ(table.markers[1], f.table.marker1);
    ASSERT_EQ(table.banner, f.table.banner_shown);
  }

  TableFixture f;

 private:
  // Cards turned up since the last deal, read off the window's calls.
  void trackSeen() {
    for (const std::string& call : f.table.calls) {
      if (call == "DrawFaces") seen.fill(false);
      if (call.rfind("FaceUp ", 0) == 0) seen[std::stoi(call.substr(7))] = true;
    }
    f.table.calls.clear();  // a long run keeps no history it has read
  }

  std::mt19937 events;
  std::array<bool, kCards> seen{};
};

// A count from the environment for a long run, or the short run's default.
long countFrom(const char* variable, long fallback) {
  const char* value = std::getenv(variable);
  return value ? std::stol(value) : fallback;
}

// For a long run: TRINERO_MODEL_SEEDS=2000 TRINERO_MODEL_EVENTS=10000 rules_tests
TEST(Model, RandomPlayKeepsEveryInvariant) {
  const long seeds = countFrom("TRINERO_MODEL_SEEDS", 60);
  const long events = countFrom("TRINERO_MODEL_EVENTS", 3000);
  for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
    Model model(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (long i = 0; i < events; ++i) {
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
