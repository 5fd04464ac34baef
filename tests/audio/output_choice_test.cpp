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
  bool latencyVariable;
  bool ownStream;
  bool playersLatency;
};

std::ostream& operator<<(std::ostream& out, const PlanCase& c) {
  return out << c.name;
}

class OutputPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(OutputPlanTable, FollowsThePlayersSettings) {
  const PlanCase& c = GetParam();
  const OutputPlan plan =
      planOutputs(c.driversVariable, readOpenAlConfig(c.files), c.latencyVariable);
  EXPECT_EQ(plan.ownStream, c.ownStream);
  EXPECT_EQ(plan.playersLatency, c.playersLatency);
}

const PlanCase kPlans[] = {
    {"NothingSet", std::nullopt, "", false, true, false},
    {"PulseChosen", "pulse", "", false, true, false},
    {"AlsaChosen", "alsa", "", false, false, false},
    {"NullChosen", "null", "", false, false, false},
    {"PulseExcluded", "-pulse", "", false, false, false},
    {"AnotherExcluded", "-jack", "", false, true, false},
    {"AlsaInTheFiles", std::nullopt, "drivers = alsa\n", false, false, false},
    {"VariableWinsOverTheFiles", "pulse", "drivers = alsa\n", false, true, false},
    {"VariableWinsAgainstPulse", "oss", "drivers = pulse\n", false, false, false},
    {"BufferChosen", std::nullopt, "period_size = 256\n", false, false, false},
    {"BufferChosenWithPulse", "pulse", "periods = 2\n", false, false, false},
    {"OtherSectionsDoNotCount", std::nullopt, "[alsa]\nperiod_size = 256\n", false, true, false},
    {"LatencySet", std::nullopt, "", true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Settings, OutputPlanTable, ::testing::ValuesIn(kPlans),
                         testing::CaseName());

}  // namespace
}  // namespace trinero
