// The computer's choice of a card: one row per table and roll.
#include "cpu/computer_choice.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "case_name.h"

namespace trinero {
namespace {

// Turns sparse rows into the full arrays of a ChoiceView, runs ChooseCard on them with a scripted
// generator, and compares both the card chosen and the bounds of the draws, so a row fixes the
// order of the decisions as well as their result. The rows expect one roll out of 100 first: at or
// below the threshold a known pair is used, if there is one. Otherwise positions are drawn out of
// 20 until one may be taken. The script and its read position live in the test body, so rows share
// no state.
constexpr std::int32_t kEasy = 60, kNormal = 70, kHard = 100;

// The position indexes the memory row with no range check, so it must stay from 0 to kCards - 1.
struct Remembered {
  std::int32_t position;
  std::int32_t picture;
};

struct ChoiceCase {
  const char* name;
  std::vector<Remembered> seen;     // every other position is unseen
  std::vector<std::int32_t> taken;  // positions already taken
  std::vector<std::int32_t> up;     // the card up in this try, if any
  std::int32_t threshold;
  std::vector<std::int32_t> draws;  // what the generator yields, in order
  std::int32_t expected;
  std::vector<std::int32_t> asked;  // the n of every draw, in order
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, Picks) {
  const ChoiceCase& c = GetParam();
  CardRow memory{}, taken{};
  // Picture numbers start at 0, so an array of zeros would read as a table full of remembered
  // cards of picture 0.
  memory.fill(kUnseen);
  for (const auto& r : c.seen) memory[r.position] = r.picture;
  for (auto p : c.taken) taken[p] = 1;
  std::array<std::int32_t, kCardsPerTry> upCard{};
  // Position 0 is a real card, so the count given to the view tells an unused slot from it.
  if (!c.up.empty()) upCard[0] = c.up[0];

  std::vector<std::int32_t> asked;
  std::size_t next = 0;
  const RandomBelowFn random = [&](std::int32_t n) {
    asked.push_back(n);
    // A choice that keeps refusing positions would run past the script; the throw ends it as a
    // failed test.
    if (next == c.draws.size()) throw std::out_of_range("the choice drew more than expected");
    return c.draws[next++];
  };
  const ChoiceView view{taken, memory, static_cast<std::int32_t>(c.up.size()), upCard, c.threshold};
  EXPECT_EQ(ChooseCard(view, random), c.expected);
  // Also catches a choice that draws too little or with another bound, even if it lands on the
  // right card.
  EXPECT_EQ(asked, c.asked);
}

// Every position remembered, picture p mod 10 at position p: the pairs lie at
// (0,10), (1,11) ... (9,19).
std::vector<Remembered> allSeen() {
  std::vector<Remembered> seen;
  for (std::int32_t p = 0; p < kCards; ++p) seen.push_back({p, p % kPictures});
  return seen;
}

const std::vector<Remembered> kTwoKnownPairs{{2, 2}, {12, 2}, {5, 5}, {15, 5}};

// Traced for the missed easy roll: 61 is above 60, so the pair is dropped; 3 and 1 are remembered
// and 8 is up, so 17 is the first draw accepted. With every position remembered the rule relaxes:
// 0 and 11 are taken and 2 is up, but 12 is accepted although seen.
INSTANTIATE_TEST_SUITE_P(
    , Choice,
    ::testing::Values(
        ChoiceCase{
            "HighestKnownPairHigherPositionFirst", kTwoKnownPairs, {}, {}, kHard, {99}, 15, {100}},
        ChoiceCase{"ThenItsTwin", kTwoKnownPairs, {}, {15}, kHard, {0}, 5, {100}},
        ChoiceCase{"EasyUsesThePairAtSixty", kTwoKnownPairs, {}, {}, kEasy, {60}, 15, {100}},
        ChoiceCase{"EasyDropsThePairAtSixtyOne",
                   kTwoKnownPairs,
                   {},
                   {},
                   kEasy,
                   {61, 2, 7},
                   7,
                   {100, 20, 20}},
        ChoiceCase{"NormalUsesThePairAtSeventy", kTwoKnownPairs, {}, {}, kNormal, {70}, 15, {100}},
        ChoiceCase{"NormalDropsThePairAtSeventyOne",
                   kTwoKnownPairs,
                   {},
                   {},
                   kNormal,
                   {71, 0},
                   0,
                   {100, 20}},
        ChoiceCase{"HigherKnownPairBeatsTheTwinOfTheCardUp",
                   {{2, 2}, {12, 2}, {9, 9}, {19, 9}},
                   {},
                   {2},
                   kHard,
                   {0},
                   19,
                   {100}},
        ChoiceCase{"TwinOfTheCardUpWhenItIsTheOnlyPair",
                   {{3, 4}, {8, 4}, {1, 6}},
                   {},
                   {8},
                   kHard,
                   {50},
                   3,
                   {100}},
        ChoiceCase{"MissedRollNeverTakesTheSeenTwinOrTheCardUp",
                   {{3, 4}, {8, 4}, {1, 6}},
                   {},
                   {8},
                   kEasy,
                   {61, 3, 8, 1, 17},
                   17,
                   {100, 20, 20, 20, 20}},
        ChoiceCase{"NoPairKnownStillRollsFirst",
                   {{0, 1}, {1, 2}},
                   {},
                   {},
                   kHard,
                   {5, 0, 1, 4},
                   4,
                   {100, 20, 20, 20}},
        ChoiceCase{"TakenPairCountsForNothing",
                   {{4, 3}, {14, 3}, {6, 8}},
                   {4, 14},
                   {},
                   kHard,
                   {0, 4, 14, 6, 10},
                   10,
                   {100, 20, 20, 20, 20}},
        ChoiceCase{"AllSeenRollFailsTakesAnyButTheCardUp",
                   allSeen(),
                   {0, 10, 1, 11},
                   {2},
                   kNormal,
                   {99, 0, 11, 2, 12},
                   12,
                   {100, 20, 20, 20, 20}},
        ChoiceCase{
            "AllSeenHardTakesTheHighestPairLeft", allSeen(), {9, 19}, {}, kHard, {42}, 18, {100}}),
    testing::CaseName{});

}  // namespace
}  // namespace trinero
