// Start-up, a new game and the deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "case_name.h"
#include "fake_table.h"
#include "game/table_snapshot.h"

namespace trinero {
namespace {

using testing::TableFixture;

// The one test that states the known deal by itself: the row below is what the
// rules deal at the known second, and the shared constant every other test and
// benchmark plays on must be that row. A change to the deal, or to the constant
// alone, fails here.
TEST(Deal, KnownSecondLaysOutTheKnownTableWithFortyOneDraws) {
  TableFixture f(testing::kKnownDealSeconds);
  f.game.InitGame();
  const CardRow expected{9, 3, 8, 2, 9, 5, 1, 6, 1, 6, 2, 7, 8, 7, 0, 4, 4, 0, 5, 3};
  EXPECT_EQ(f.game.state().card_pic, expected);
  EXPECT_EQ(f.table.faces, expected);
  EXPECT_EQ(testing::kKnownDeal, expected);

  Random after41;
  after41.seed(static_cast<std::uint32_t>(testing::kKnownDealSeconds));
  for (int i = 0; i < 41; ++i) after41.draw();
  EXPECT_EQ(f.game.random(), after41);
}

// The shared deal read by the rules' own judgement rather than their state:
// turning up its two cards of each picture takes a pair every time, and 1P
// wins 10 to 0. A constant that names a wrong position misses here.
TEST(Deal, TheKnownDealsPairsAreTakenWhereItSays) {
  TableFixture f;
  f.game.InitGame();
  for (std::int32_t k = 0; k < kPictures; ++k) {
    std::vector<std::int32_t> at;
    for (std::int32_t p = 0; p < kCards; ++p) {
      if (testing::kKnownDeal[p] == k) at.push_back(p);
    }
    ASSERT_EQ(at.size(), 2u) << "picture " << k;
    f.game.TurnUp(at[0]);
    f.game.TurnUp(at[1]);
    EXPECT_EQ(f.game.state().point[0], k + 1)
        << "picture " << k << " at " << at[0] << ", " << at[1];
  }
  EXPECT_EQ(f.table.banner_text, "1P WIN!");
  EXPECT_TRUE(f.table.banner_shown);
}

TEST(Deal, SameSecondSameDealAndTheNextSecondAnother) {
  TableFixture f(1700000000);
  f.game.InitGame();
  const CardRow first = f.game.state().card_pic;
  f.game.NewGame();
  EXPECT_EQ(f.game.state().card_pic, first);
  f.clock.seconds += 1;
  f.game.NewGame();
  EXPECT_NE(f.game.state().card_pic, first);
}

TEST(Deal, EachStartAndEachSecondInItDealsAGameOfItsOwn) {
  TableFixture f(1700000000);
  EXPECT_EQ(f.game.deals(), 0);
  f.game.InitGame();
  EXPECT_EQ(f.game.deals(), 1);
  f.game.NewGame();  // the same second: the same cards, and still a game of its own
  EXPECT_EQ(f.game.deals(), 2);
  const auto miss = f.missOf();
  f.game.TurnUp(miss[0]);
  f.game.TurnUp(miss[1]);
  f.table.advanceTo(1000);
  EXPECT_EQ(f.game.deals(), 2);  // play deals nothing
}

TEST(Deal, EveryPictureLiesOnExactlyTwoPositions) {
  TableFixture f;
  f.game.InitGame();
  for (std::int64_t second = 0; second < 2000; ++second) {
    f.clock.seconds = 1600000000 + second * 7919;
    f.game.NewGame();
    const auto& pic = f.game.state().card_pic;
    for (std::int32_t k = 0; k < kPictures; ++k) {
      ASSERT_EQ(std::count(pic.begin(), pic.end(), k), 2) << "second " << f.clock.seconds;
    }
  }
}

TEST(StartUp, CallsTheWindowInOrderAndLeavesAFreshTable) {
  TableFixture f;
  f.game.InitGame();
  ASSERT_EQ(f.table.calls.size(), 31u);
  std::vector<std::string> head(f.table.calls.begin(), f.table.calls.begin() + 9);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "OpenSounds", "CheckModeItem 0", "LoadPictures", "BackTimer 0", "CpTimer 0",
                      "SetModeMenu 1", "ShowPoints 0 0", "SetMarkers turn|none", "HideBanner"}));
  EXPECT_EQ(f.table.calls[9], "UnlockCard 0");
  EXPECT_EQ(f.table.calls[28], "UnlockCard 19");
  EXPECT_EQ(f.table.calls[29], "DrawFaces");
  EXPECT_EQ(f.table.calls[30], "SetNumbers");

  const auto& s = f.game.state();
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(s.cp_rate[1], 6);
  EXPECT_EQ(s.cp_rate[2], 7);
  EXPECT_EQ(s.cp_rate[3], 10);
  EXPECT_EQ(s.turn, 0);
  EXPECT_EQ(s.up_count, 0);
  EXPECT_EQ(s.game_end, 0);
  EXPECT_TRUE(
      std::all_of(s.cp_memory.begin(), s.cp_memory.end(), [](auto m) { return m == kUnseen; }));
  EXPECT_EQ(f.table.checked_mode, 0);
  EXPECT_EQ(f.table.points0, "0");
  EXPECT_EQ(f.table.points1, "0");
  EXPECT_FALSE(f.table.banner_shown);
  EXPECT_FALSE(f.table.anyTimerRunning());
}

struct StartUpFailure {
  const char* name;
  bool sounds_fail;
  std::vector<std::string> calls;
};
void PrintTo(const StartUpFailure& f, std::ostream* os) {
  *os << f.name;
}

class StartUpFails : public ::testing::TestWithParam<StartUpFailure> {};

TEST_P(StartUpFails, StopsThereLeavingTheRestUndone) {
  TableFixture f;
  if (GetParam().sounds_fail) {
    f.table.fail_open_sounds = "no sound";
  } else {
    f.table.fail_load_pictures = "no picture";
  }
  EXPECT_THROW(f.game.InitGame(), std::runtime_error);
  EXPECT_EQ(f.table.calls, GetParam().calls);
  // No game was dealt: the window keeps what it showed when it was created.
  EXPECT_EQ(f.game.deals(), 0);
  EXPECT_EQ(f.table.points0, "10");
  EXPECT_EQ(f.table.marker1, Marker::Turn);
  // As a player sees it, no game lies there yet, and no card takes a click.
  const TableSnapshot undealt = snapshotOf(f.game.state(), f.game.deals());
  EXPECT_FALSE(undealt.dealt());
  for (std::int32_t p = 0; p < kCards; ++p) {
    EXPECT_TRUE(undealt.cards[p].locked && !f.table.enabled[p]) << "card " << p;
  }
  // "スタート" still deals a playable game.
  f.game.NewGame();
  EXPECT_EQ(f.game.deals(), 1);
  EXPECT_EQ(f.table.points0, "0");
  const auto pair = f.pairOf(4);
  f.game.TurnUp(pair[0]);
  f.game.TurnUp(pair[1]);
  EXPECT_EQ(f.game.state().point[0], 1);
}

INSTANTIATE_TEST_SUITE_P(
    , StartUpFails,
    ::testing::Values(StartUpFailure{"Sounds", true, {"OpenSounds"}},
                      StartUpFailure{
                          "Pictures", false, {"OpenSounds", "CheckModeItem 0", "LoadPictures"}}),
    testing::CaseName{});

TEST(NewGame, MidTryTurnsEverythingDownWithOneToMove) {
  TableFixture f;
  f.game.InitGame();
  const auto pair = f.pairOf(2);
  f.game.TurnUp(pair[0]);
  f.game.TurnUp(pair[1]);  // 1P scores
  f.game.TurnUp(f.missOf()[0]);
  f.game.Mmn_cp_3Click();
  f.game.NewGame();

  const auto& s = f.game.state();
  EXPECT_EQ(s.up_count, 0);
  EXPECT_EQ(s.turn, 0);
  EXPECT_EQ(s.point[0], 0);
  EXPECT_EQ(s.mode, 3);  // the mode and its mark survive
  EXPECT_EQ(f.table.checked_mode, 3);
  EXPECT_EQ(f.table.faceUpCount(), 0);
  EXPECT_TRUE(
      std::all_of(f.table.enabled.begin(), f.table.enabled.end(), [](bool e) { return e; }));
  EXPECT_EQ(f.table.marker0, Marker::Turn);
  EXPECT_EQ(f.table.marker1, Marker::None);
}

}  // namespace
}  // namespace trinero
