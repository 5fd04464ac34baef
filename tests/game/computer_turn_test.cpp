// The computer's turn: its rhythm, its pairs, its misses.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fake_table.h"

namespace trinero {
namespace {

using testing::TableFixture;

// Times (ms) at which cards were turned up, recorded by ticking one at a time.
struct Timeline {
  std::vector<std::int64_t> cards;
  std::int64_t turned_back = -1;
};

// 1P shows the computer pictures 0 and 1 twice each through two misses made
// with 2P at the mouse, then hands 2P to the computer at HARD.
class ComputerTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    f.game.InitGame();
    a = f.pairOf(0);
    b = f.pairOf(1);
    f.game.TurnUp(a[0]);
    f.game.TurnUp(b[0]);
    f.table.advanceTo(1000);
    f.game.TurnUp(a[1]);
    f.game.TurnUp(b[1]);
    f.table.advanceTo(2000);
    ASSERT_EQ(f.game.state().turn, 0);
    f.game.Mmn_cp_3Click();
    const auto m = missAvoiding();
    f.game.TurnUp(m[0]);
    f.game.TurnUp(m[1]);
  }

  // A miss of 1P's that shows the computer no new pair.
  std::array<std::int32_t, 2> missAvoiding() const {
    const auto& pic = f.game.state().card_pic;
    for (std::int32_t x = 0; x < kCards; ++x) {
      for (std::int32_t y = x + 1; y < kCards; ++y) {
        if (pic[x] > 1 && pic[y] > 1 && pic[x] != pic[y]) return {x, y};
      }
    }
    return {-1, -1};
  }

  TableFixture f;
  std::array<std::int32_t, 2> a{}, b{};
};

TEST_F(ComputerTurn, LocksTheTableTakesKnownPairsOneCardASecond) {
  f.table.advanceTo(3000);  // the turn-back hands 2P to the computer
  EXPECT_EQ(f.game.state().turn, 1);
  EXPECT_FALSE(f.table.mode_menu);
  EXPECT_TRUE(
      std::none_of(f.table.enabled.begin(), f.table.enabled.end(), [](bool e) { return e; }));
  ASSERT_EQ(*f.table.cp.due, 4000);

  // Highest known picture first, higher position first.
  f.table.tick();
  EXPECT_EQ(f.table.now_ms, 4000);
  EXPECT_EQ(f.game.state().up_card[0], b[1]);
  f.table.tick();
  EXPECT_EQ(f.table.now_ms, 5000);
  EXPECT_EQ(f.game.state().point[1], 1);
  EXPECT_EQ(f.game.state().cp_step, 0);
  // Its pair lets it go on, one period after the card that made the pair.
  ASSERT_TRUE(f.table.cp.due);
  EXPECT_EQ(*f.table.cp.due, 6000);
  f.table.tick();
  EXPECT_EQ(f.game.state().up_card[0], a[1]);
  f.table.tick();
  EXPECT_EQ(f.game.state().point[1], 2);
  EXPECT_EQ(f.table.ok_sounds, 2);
  EXPECT_EQ(f.table.turn_up_sounds, 4 + 2 + 4);
}

TEST_F(ComputerTurn, ItsMissHandsTableAndMenuBackASecondLater) {
  f.table.advanceTo(3000);
  std::int64_t lastCard = 0;
  // Bounded: at most the ten pairs and one miss of a turn.
  for (int i = 0; i < 2 * kPictures + 2 && f.game.state().turn == 1; ++i) {
    const bool computerTick =
        f.table.cp.due && (!f.table.back.due || *f.table.cp.due < *f.table.back.due);
    ASSERT_TRUE(f.table.tick());
    if (computerTick) {
      EXPECT_EQ(f.table.now_ms, lastCard == 0 ? 4000 : lastCard + 1000);
      lastCard = f.table.now_ms;
    }
  }
  const auto& s = f.game.state();
  ASSERT_EQ(s.game_end, 0) << "on this deal the computer misses before the table is empty";
  EXPECT_EQ(f.table.now_ms, lastCard + 1000);  // the turn-back, a second after its miss
  EXPECT_EQ(s.turn, 0);
  EXPECT_EQ(f.table.marker0, Marker::Turn);
  EXPECT_TRUE(f.table.mode_menu);
  EXPECT_FALSE(f.table.anyTimerRunning());
  for (std::int32_t p = 0; p < kCards; ++p) {
    EXPECT_EQ(f.table.enabled[p], s.card_taken[p] == 0) << p;
    EXPECT_EQ(f.table.face_up[p], s.card_taken[p] == 1) << p;
  }
}

}  // namespace
}  // namespace trinero
