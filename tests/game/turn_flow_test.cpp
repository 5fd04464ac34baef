// The turn-back, the mode commands, and a new game that always starts clean.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_table.h"

namespace trinero {
namespace {

using testing::TableFixture;

class TurnFlow : public ::testing::Test {
 protected:
  void SetUp() override { f.game.InitGame(); }

  void miss() {
    const auto m = f.missOf();
    f.game.TurnUp(m[0]);
    f.game.TurnUp(m[1]);
  }
  bool onlyUntakenEnabled() const {
    for (std::int32_t p = 0; p < kCards; ++p) {
      if (f.table.enabled[p] != (f.game.state().card_taken[p] == 0)) return false;
    }
    return true;
  }
  bool noneEnabled() const {
    return std::none_of(f.table.enabled.begin(), f.table.enabled.end(), [](bool e) { return e; });
  }

  TableFixture f;
};

TEST_F(TurnFlow, MissPassesTheTurnBetweenTwoPeopleOneSecondLater) {
  miss();
  f.table.advanceTo(999);
  EXPECT_EQ(f.table.faceUpCount(), 2);
  f.table.advanceTo(1000);
  EXPECT_EQ(f.table.faceUpCount(), 0);
  EXPECT_EQ(f.game.state().turn, 1);
  EXPECT_EQ(f.table.marker0, Marker::None);
  EXPECT_EQ(f.table.marker1, Marker::Turn);
  EXPECT_TRUE(f.table.mode_menu);
  EXPECT_TRUE(onlyUntakenEnabled());
  EXPECT_FALSE(f.table.anyTimerRunning());

  miss();  // 2P at the mouse misses too
  f.table.advanceTo(2000);
  EXPECT_EQ(f.game.state().turn, 0);
  EXPECT_EQ(f.table.marker0, Marker::Turn);
  EXPECT_EQ(f.table.marker1, Marker::None);
}

TEST_F(TurnFlow, ModeChosenOnOnePsTurnOnlyMarksIt) {
  f.table.calls.clear();
  f.game.Mmn_cp_2Click();
  EXPECT_EQ(f.table.calls, std::vector<std::string>{"CheckModeItem 2"});
  EXPECT_EQ(f.game.state().mode, 2);
  EXPECT_FALSE(f.table.anyTimerRunning());

  // "２P" again before 2P's turn: 2P's next turn goes to a person.
  f.game.Mmn_2pClick();
  miss();
  f.table.advanceTo(1000);
  EXPECT_EQ(f.game.state().turn, 1);
  EXPECT_TRUE(onlyUntakenEnabled());
  EXPECT_FALSE(f.table.cp.due);
}

TEST_F(TurnFlow, ComputerLevelOnAPersonsTwoPTurnTakesOverAtOnce) {
  miss();
  f.table.advanceTo(1000);
  f.game.Mmn_cp_1Click();
  EXPECT_TRUE(noneEnabled());
  EXPECT_FALSE(f.table.mode_menu);
  ASSERT_TRUE(f.table.cp.due);
  EXPECT_EQ(*f.table.cp.due, 2000);
  f.table.advanceTo(2000);
  EXPECT_EQ(f.game.state().up_count, 1);
}

// The computer takes over a try that a person as 2P began: on the known deal
// (known_deal.h) the tick that turns up the second card is the last of the try,
// unless that card makes a pair.
TEST_F(TurnFlow, ComputerFinishesAMissAPersonAsTwoPBegan) {
  const auto missWith = [&](std::int32_t a, std::int32_t b) {
    f.game.TurnUp(a);
    f.game.TurnUp(b);
    f.table.advanceTo(f.table.now_ms + 1000);
  };
  missWith(0, 1);    // 1P: pictures 9 and 3
  missWith(4, 2);    // 2P: 9 and 8; picture 9 is now known at 0 and 4
  missWith(3, 5);    // 1P: 2 and 5
  f.game.TurnUp(6);  // 2P begins with picture 1, whose twin nobody has seen
  f.game.Mmn_cp_3Click();
  EXPECT_TRUE(noneEnabled());
  EXPECT_FALSE(f.table.mode_menu);

  // HARD turns up the higher known pair's card, 4: a sure miss. Its timer
  // stops with that card, and only the turn-back follows.
  f.table.advanceTo(f.table.now_ms + 1000);
  const auto& s = f.game.state();
  EXPECT_EQ(s.up_card[0], 6);
  EXPECT_EQ(s.up_card[1], 4);
  EXPECT_EQ(s.up_count, 2);
  EXPECT_FALSE(f.table.cp.due);
  ASSERT_TRUE(f.table.back.due);
  f.table.advanceTo(*f.table.back.due);
  EXPECT_EQ(s.turn, 0);
  EXPECT_EQ(s.up_count, 0);
  EXPECT_TRUE(f.table.mode_menu);
  EXPECT_TRUE(onlyUntakenEnabled());
  EXPECT_FALSE(f.table.anyTimerRunning());
}

TEST_F(TurnFlow, ComputerFinishesAPairBegunByTwoPAndGoesOn) {
  f.game.TurnUp(0);
  f.game.TurnUp(1);  // 1P misses: pictures 9 and 3
  f.table.advanceTo(1000);
  f.game.TurnUp(19);  // 2P begins with the twin of card 1
  f.game.Mmn_cp_3Click();
  f.table.advanceTo(2000);
  const auto& s = f.game.state();
  EXPECT_EQ(s.card_taken[1], 1);  // HARD always uses the pair it knows
  EXPECT_EQ(s.point[1], 1);
  EXPECT_EQ(s.cp_step, 0);
  ASSERT_TRUE(f.table.cp.due);
  EXPECT_EQ(*f.table.cp.due, 3000);  // a new try, one period later
  f.table.advanceTo(3000);
  EXPECT_EQ(s.up_count, 1);
}

TEST_F(TurnFlow, ComputerLevelDuringTwoPsMissTakesEffectNextTurn) {
  miss();
  f.table.advanceTo(1000);
  miss();  // 2P, a person, misses
  f.game.Mmn_cp_3Click();
  EXPECT_FALSE(f.table.cp.due);  // not while the miss is on show
  f.table.advanceTo(2000);
  EXPECT_EQ(f.game.state().turn, 0);
  EXPECT_TRUE(onlyUntakenEnabled());
  EXPECT_TRUE(f.table.mode_menu);
  f.table.advanceTo(5000);
  EXPECT_EQ(f.table.faceUpCount(), 0);  // nothing played on 1P's turn

  miss();  // 1P misses: now the computer plays 2P
  f.table.advanceTo(6000);
  EXPECT_TRUE(f.table.cp.due);
  EXPECT_FALSE(f.table.mode_menu);
}

TEST_F(TurnFlow, ComputerLevelAfterTwoPsLastPairStartsNothing) {
  // 1P misses, then 2P (a person) takes all ten pairs.
  miss();
  f.table.advanceTo(1000);
  for (std::int32_t k = 0; k < kPictures; ++k) {
    const auto pair = f.pairOf(k);
    f.game.TurnUp(pair[0]);
    f.game.TurnUp(pair[1]);
  }
  ASSERT_EQ(f.game.state().game_end, 1);
  f.game.Mmn_cp_2Click();
  EXPECT_FALSE(f.table.cp.due);
  f.table.advanceTo(2000);
  EXPECT_EQ(f.game.state().turn, 0);
  EXPECT_FALSE(f.table.anyTimerRunning());
  EXPECT_EQ(f.table.banner_text, "2P WIN!");
}

TEST_F(TurnFlow, StartWhileAMissWaitsCancelsTheTurnBack) {
  miss();
  f.game.NewGame();
  const std::int32_t card = f.missOf()[0];
  f.game.TurnUp(card);
  f.table.advanceTo(5000);
  EXPECT_EQ(f.game.state().turn, 0);  // 1P keeps the first move
  EXPECT_TRUE(f.table.face_up[card]);
  EXPECT_EQ(f.game.state().up_count, 1);
  EXPECT_EQ(f.table.marker0, Marker::Turn);
}

TEST_F(TurnFlow, StartDuringTheComputersTurnStopsIt) {
  f.game.Mmn_cp_3Click();
  miss();
  f.table.advanceTo(2000);  // the computer's first card is up
  ASSERT_EQ(f.game.state().turn, 1);
  ASSERT_EQ(f.game.state().up_count, 1);
  f.game.NewGame();
  EXPECT_FALSE(f.table.anyTimerRunning());
  EXPECT_TRUE(f.table.mode_menu);
  EXPECT_TRUE(onlyUntakenEnabled());
  f.table.advanceTo(10000);
  EXPECT_EQ(f.table.faceUpCount(), 0);
  EXPECT_EQ(f.game.state().turn, 0);
}

// "２P" arriving while the computer plays, from a mode menu that was opened
// before the table was locked for it: 2P goes to a person where the try stands,
// the table unlocked but for a card up, the menu enabled, no timer left running.
TEST_F(TurnFlow, TwoPChosenDuringTheComputersTryHandsItToAPerson) {
  struct Case {
    const char* name;
    std::int64_t at_ms;  // when "２P" arrives: before or after the computer's first card
    std::int32_t up;     // cards of the try already up
  };
  for (const Case c : {Case{"before its first card", 1500, 0}, Case{"after it", 2500, 1}}) {
    SCOPED_TRACE(c.name);
    TableFixture g;
    g.game.InitGame();
    g.game.Mmn_cp_3Click();
    const auto m = g.missOf();
    g.game.TurnUp(m[0]);
    g.game.TurnUp(m[1]);
    g.table.advanceTo(c.at_ms);
    ASSERT_FALSE(g.table.mode_menu);
    ASSERT_TRUE(g.table.cp.due);
    ASSERT_EQ(g.game.state().up_count, c.up);

    g.game.Mmn_2pClick();
    EXPECT_EQ(g.game.state().mode, 0);
    EXPECT_EQ(g.game.state().turn, 1);
    EXPECT_FALSE(g.table.anyTimerRunning());
    EXPECT_TRUE(g.table.mode_menu);
    for (std::int32_t p = 0; p < kCards; ++p) {
      EXPECT_EQ(g.table.enabled[p], !g.table.face_up[p]) << "card " << p;
    }
    EXPECT_EQ(g.table.faceUpCount(), c.up);

    // The person finishes the try; nothing of the computer's comes after.
    for (std::int32_t k = c.up; k < 2; ++k) {
      const auto p = std::find(g.table.enabled.begin(), g.table.enabled.end(), true);
      ASSERT_NE(p, g.table.enabled.end());
      g.game.TurnUp(static_cast<std::int32_t>(p - g.table.enabled.begin()));
    }
    g.table.advanceTo(c.at_ms + 5000);
    EXPECT_EQ(g.game.state().mode, 0);
    EXPECT_FALSE(g.table.anyTimerRunning());
    EXPECT_TRUE(g.table.mode_menu);
    EXPECT_EQ(g.table.faceUpCount(), 2 * (g.game.state().point[0] + g.game.state().point[1]));
  }
}

}  // namespace
}  // namespace trinero
