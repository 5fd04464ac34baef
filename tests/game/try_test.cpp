// A person's try: turning cards up, pairs, misses and the end of the game.
#include <gtest/gtest.h>

#include <algorithm>

#include "case_name.h"
#include "fake_table.h"

namespace trinero {
namespace {

using testing::TableFixture;

class PersonTry : public ::testing::Test {
 protected:
  void SetUp() override {
    f.game.InitGame();
    // InitGame makes window calls of its own, so the log is emptied here and the exact lists below
    // hold only what TurnUp causes.
    f.table.calls.clear();
  }
  TableFixture f;
};

TEST_F(PersonTry, FirstCardPlaysShowsAndLocksIt) {
  f.game.TurnUp(7);
  EXPECT_EQ(f.table.calls, (std::vector<std::string>{"PlayTurnUp", "FaceUp 7", "LockCard 7"}));
  EXPECT_EQ(f.game.state().up_count, 1);
  EXPECT_EQ(f.game.state().up_card[0], 7);
  // The computer's memory takes the picture even though a person turned the card up.
  EXPECT_EQ(f.game.state().cp_memory[7], f.game.state().card_pic[7]);
  EXPECT_FALSE(f.table.enabled[7]);
  EXPECT_TRUE(f.table.enabled[8]);
}

TEST_F(PersonTry, PairIsTakenAndScoredAndOnePGoesOnAtOnce) {
  const auto pair = f.pairOf(5);
  f.game.TurnUp(pair[0]);
  // Dropping the first card's calls leaves only the second card's, whose order is then compared in
  // full.
  f.table.calls.clear();
  f.game.TurnUp(pair[1]);
  EXPECT_EQ(f.table.calls, (std::vector<std::string>{
                               "PlayTurnUp", "FaceUp " + std::to_string(pair[1]),
                               "LockCard " + std::to_string(pair[1]), "PlayOk", "ShowPoints 1 0"}));
  const auto& s = f.game.state();
  EXPECT_EQ(s.card_taken[pair[0]], 1);
  EXPECT_EQ(s.card_taken[pair[1]], 1);
  EXPECT_EQ(s.point[0], 1);
  EXPECT_EQ(s.pair_made, 1);
  // A pair empties the try inside the same TurnUp call, with no timer involved, so the next click
  // counts as a first card.
  EXPECT_EQ(s.up_count, 0);
  EXPECT_EQ(f.table.points0, "1");
  EXPECT_EQ(f.table.points1, "0");
  EXPECT_FALSE(f.table.anyTimerRunning());
  // The rest of the table still takes clicks: 1P plays on.
  const auto next = f.missOf();
  EXPECT_TRUE(f.table.enabled[next[0]]);
  f.game.TurnUp(next[0]);
  EXPECT_EQ(f.game.state().up_count, 1);
}

TEST_F(PersonTry, MissStaysUpForASecondWithTheTableLocked) {
  const auto miss = f.missOf();
  f.game.TurnUp(miss[0]);
  f.game.TurnUp(miss[1]);
  const auto& s = f.game.state();
  EXPECT_EQ(s.up_count, 2);
  EXPECT_EQ(s.pair_made, 0);
  EXPECT_TRUE(f.table.face_up[miss[0]] && f.table.face_up[miss[1]]);
  EXPECT_EQ(f.table.faceUpCount(), 2);
  // No third card can come up while the miss is on show.
  EXPECT_TRUE(
      std::none_of(f.table.enabled.begin(), f.table.enabled.end(), [](bool e) { return e; }));
  EXPECT_TRUE(f.table.back.due.has_value());
  // The due time is absolute on the fake clock: the miss happens at 0 ms, so the turn-back falls
  // at 1000.
  EXPECT_EQ(*f.table.back.due, 1000);
  EXPECT_EQ(f.table.ok_sounds, 0);
}

TEST_F(PersonTry, EveryCardUpIsRememberedInTwoPlayerModeToo) {
  const auto miss = f.missOf();
  f.game.TurnUp(miss[0]);
  f.game.TurnUp(miss[1]);
  f.table.advanceTo(1000);  // turned down again, still remembered
  const auto& s = f.game.state();
  EXPECT_EQ(s.cp_memory[miss[0]], s.card_pic[miss[0]]);
  EXPECT_EQ(s.cp_memory[miss[1]], s.card_pic[miss[1]]);
  // Two positions were turned up, so 18 of the 20 must still hold kUnseen; this catches a memory
  // that records more than was shown.
  EXPECT_EQ(std::count(s.cp_memory.begin(), s.cp_memory.end(), kUnseen), kCards - 2);
}

// One way for a game to end: 1P's share of the ten pairs, with the markers and the banner that
// must follow from it.
struct Ending {
  const char* name;
  std::int32_t pairs_for_1p;
  Marker marker0;
  Marker marker1;
  const char* banner;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the struct's raw bytes.
void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

class LastPair : public ::testing::TestWithParam<Ending> {};

// 1P takes the first pairs, misses once, and 2P takes the rest.
TEST_P(LastPair, ShowsTheResultAndStillTurnsBack) {
  const Ending e = GetParam();
  TableFixture f;
  f.game.InitGame();
  std::int32_t k = 0;
  // A pair keeps the turn, so 1P can take these one after another without any timer having to run.
  for (; k < e.pairs_for_1p; ++k) {
    const auto pair = f.pairOf(k);
    f.game.TurnUp(pair[0]);
    f.game.TurnUp(pair[1]);
  }
  // With all ten pairs taken the game is already over and no miss is possible, so the "Sweep" case
  // skips this part.
  if (k < kPictures) {
    const auto miss = f.missOf();
    f.game.TurnUp(miss[0]);
    f.game.TurnUp(miss[1]);
    f.table.advanceTo(1000);
    // If the turn had not passed, the remaining pairs would be scored for 1P and every later check
    // would mislead, so the test stops here.
    ASSERT_EQ(f.game.state().turn, 1);
    for (; k < kPictures; ++k) {
      const auto pair = f.pairOf(k);
      f.game.TurnUp(pair[0]);
      f.game.TurnUp(pair[1]);
    }
  }
  const auto& s = f.game.state();
  EXPECT_EQ(s.game_end, 1);
  EXPECT_EQ(f.table.marker0, e.marker0);
  EXPECT_EQ(f.table.marker1, e.marker1);
  EXPECT_TRUE(f.table.banner_shown);
  EXPECT_EQ(f.table.banner_text, e.banner);
  EXPECT_EQ(f.table.points0, std::to_string(e.pairs_for_1p));
  // The shares add up to ten: with 3 pairs for 1P, 2P must show 7.
  EXPECT_EQ(f.table.points1, std::to_string(kPictures - e.pairs_for_1p));
  ASSERT_TRUE(f.table.back.due.has_value());

  // The turn-back after the last pair: 1P to move, the result stays.
  f.table.tick();
  // The state is held by reference, so this reads the turn as the tick has just left it.
  EXPECT_EQ(s.turn, 0);
  EXPECT_EQ(f.table.marker0, e.marker0);
  EXPECT_EQ(f.table.marker1, e.marker1);
  EXPECT_TRUE(f.table.mode_menu);
  // Taken cards stay face up, so the turn-back must not hide the last pair, and all 20 remain
  // showing.
  EXPECT_EQ(f.table.faceUpCount(), kCards);
  EXPECT_TRUE(
      std::none_of(f.table.enabled.begin(), f.table.enabled.end(), [](bool on) { return on; }));
  EXPECT_FALSE(f.table.anyTimerRunning());
}

// The splits are 6-4, 3-7, 5-5, 10-0 and 0-10, covering both winners, the draw and a game without
// any change of turn.
INSTANTIATE_TEST_SUITE_P(
    , LastPair,
    ::testing::Values(Ending{"OnePWins", 6, Marker::Winner, Marker::None, "1P WIN!"},
                      Ending{"TwoPWins", 3, Marker::None, Marker::Winner, "2P WIN!"},
                      Ending{"Draw", 5, Marker::Winner, Marker::Winner, "DRAW"},
                      Ending{"Sweep", 10, Marker::Winner, Marker::None, "1P WIN!"},
                      Ending{"Whitewash", 0, Marker::None, Marker::Winner, "2P WIN!"}),
    testing::CaseName{});

}  // namespace
}  // namespace trinero
