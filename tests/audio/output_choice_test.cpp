// Which output the game's sound goes through, from what the player set: the
// game's own stream on the sound server unless the player told OpenAL Soft
// which drivers or how large a buffer to use.
#include "audio/output_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "case_name.h"

namespace trinero {
namespace {

struct PlanCase {
  const char* name;
  std::optional<std::string> driversVariable;
  const char* files;  // the configuration files' text, read in turn
  bool ownStream;
};

std::ostream& operator<<(std::ostream& out, const PlanCase& c) {
  return out << c.name;
}

class OutputPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(OutputPlanTable, Follows) {
  const PlanCase& c = GetParam();
  EXPECT_EQ(planOutputs(c.driversVariable, readOpenAlConfig(c.files)).ownStream, c.ownStream);
}

const PlanCase kPlans[] = {
    {"NothingSet", std::nullopt, "", true},
    {"PulseChosen", "pulse", "", true},
    {"AlsaChosen", "alsa", "", false},
    {"NullChosen", "null", "", false},
    {"PulseExcluded", "-pulse,", "", false},
    {"AnotherExcluded", "-jack,", "", true},
    {"AlsaInTheFiles", std::nullopt, "drivers = alsa\n", false},
    {"VariableWinsOverTheFiles", "pulse", "drivers = alsa\n", true},
    {"VariableWinsAgainstPulse", "oss", "drivers = pulse\n", false},
    {"BufferChosen", std::nullopt, "period_size = 256\n", false},
    {"BufferChosenWithPulse", "pulse", "periods = 2\n", false},
    {"OtherSectionsDoNotCount", std::nullopt, "[alsa]\nperiod_size = 256\n", true},
};

INSTANTIATE_TEST_SUITE_P(, OutputPlanTable, ::testing::ValuesIn(kPlans), testing::CaseName());

}  // namespace
}  // namespace trinero
