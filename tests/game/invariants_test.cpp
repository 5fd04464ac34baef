// The table's invariants are checked in one place: misuse that breaks one is
// named, and in debug builds stops the program at the event that broke it.
#include <gtest/gtest.h>

#include <functional>

#include "case_name.h"
#include "fake_table.h"

namespace trinero {
namespace {

using testing::TableFixture;

struct Misuse {
  std::string name;
  std::function<void(TableFixture&)> setUp;  // leaves a sound table
  std::function<void(TableFixture&)> act;    // breaks it
  std::string broken;                        // what CheckInvariants says then
};
void PrintTo(const Misuse& m, std::ostream* os) {
  *os << m.name;
}

class Invariants : public ::testing::TestWithParam<Misuse> {};

TEST_P(Invariants, BreakNamed) {
  const Misuse& m = GetParam();
  TableFixture f;
  m.setUp(f);
  ASSERT_EQ(f.game.CheckInvariants(), "");
#ifdef TRINERO_CHECK_INVARIANTS
  EXPECT_DEATH(m.act(f), "the table is broken: " + m.broken);
#else
  m.act(f);
  EXPECT_EQ(f.game.CheckInvariants(), m.broken);
#endif
}

void startUp(TableFixture& f) {
  f.game.InitGame();
}

// The locks keep every one of these clicks away from the rules; a window that
// lost a lock would let them through.
const Misuse kMisuses[] = {
    {"SameCardTwiceInATry", startUp,
     [](TableFixture& f) {
       f.game.TurnUp(0);
       f.game.TurnUp(0);
     },
     "half a pair taken: 9"},
    {"TakenCardTurnedUpAgain",
     [](TableFixture& f) {
       f.game.InitGame();
       for (std::int32_t p : f.pairOf(4)) f.game.TurnUp(p);
     },
     [](TableFixture& f) { f.game.TurnUp(f.pairOf(4)[0]); }, "a taken card is up in the try: 15"},
    {"CardTurnedUpBeforeTheFirstDeal",
     [](TableFixture& f) {
       f.table.fail_load_pictures = "ファイル date/pic/pic_3.bmp は開けません";
       EXPECT_THROW(f.game.InitGame(), std::runtime_error);
     },
     [](TableFixture& f) { f.game.TurnUp(3); }, "a card is up or taken before the first deal"},
};

INSTANTIATE_TEST_SUITE_P(, Invariants, ::testing::ValuesIn(kMisuses), testing::CaseName());

}  // namespace
}  // namespace trinero
