// The random source: pinned values for known seeds.
#include "game/random.h"

#include <gtest/gtest.h>

namespace trinero {
namespace {

TEST(Random, SeedOneGivesTheKnownDraws) {
  Random r;
  r.seed(1);
  EXPECT_EQ(r.draw(), 1410184549);
  EXPECT_EQ(r.draw(), 672584604);
  EXPECT_EQ(r.draw(), 1915668986);
}

// The draws pinned above for this seed end in 9, 4 and 6, so each call must use exactly one draw
// and return its last digit.
TEST(Random, BelowIsTheDrawModuloN) {
  Random r;
  r.seed(1);
  EXPECT_EQ(r.below(10), 9);
  EXPECT_EQ(r.below(10), 4);
  EXPECT_EQ(r.below(10), 6);
}

TEST(Random, BelowZeroDrawsNothing) {
  Random r, untouched;
  r.seed(7);
  untouched.seed(7);
  EXPECT_EQ(r.below(0), 0);
  // With a zero bound no draw may be used up, or the twin would differ here.
  EXPECT_EQ(r, untouched);
  EXPECT_EQ(r.below(100), untouched.below(100));
}

}  // namespace
}  // namespace trinero
