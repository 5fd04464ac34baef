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
  OpenAlVersion version = {1, 19, 1};
};

std::ostream& operator<<(std::ostream& out, const PlanCase& c) {
  return out << c.name;
}

class OutputPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(OutputPlanTable, Follows) {
  const PlanCase& c = GetParam();
  EXPECT_EQ(planOutputs(c.driversVariable, readOpenAlConfig(c.files), c.version).ownStream,
            c.ownStream);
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
    {"PipeWireChosenOn1_24", std::nullopt, "drivers = pipewire,pulse\n", false, {1, 24, 2}},
    {"PipeWireUnknownOn1_19", std::nullopt, "drivers = pipewire,pulse\n", true, {1, 19, 1}},
};

INSTANTIATE_TEST_SUITE_P(, OutputPlanTable, ::testing::ValuesIn(kPlans), testing::CaseName());

// JACK is left out only where its library would write a line of its own and no JACK
// server can run, while the player asked for no messages and named no drivers.
struct JackCase {
  const char* name;
  bool quiet;
  bool shmWritable;
  std::optional<std::string> driversVariable;
  const char* files;
  bool leftOut;
};

std::ostream& operator<<(std::ostream& out, const JackCase& c) {
  return out << c.name;
}

class JackTable : public ::testing::TestWithParam<JackCase> {};

TEST_P(JackTable, LeftOut) {
  const JackCase& c = GetParam();
  EXPECT_EQ(leaveJackOut(c.quiet, c.shmWritable, c.driversVariable, readOpenAlConfig(c.files)),
            c.leftOut);
}

const JackCase kJackCases[] = {
    {"NoShmNothingSet", true, false, std::nullopt, "", true},
    {"NoShmBufferSet", true, false, std::nullopt, "periods = 2\n", true},
    {"ShmWritable", true, true, std::nullopt, "", false},
    {"MessagesAskedFor", false, false, std::nullopt, "", false},
    {"DriversVariableSet", true, false, "jack", "", false},
    {"DriversInTheFiles", true, false, std::nullopt, "drivers = jack,alsa\n", false},
};

INSTANTIATE_TEST_SUITE_P(, JackTable, ::testing::ValuesIn(kJackCases), testing::CaseName());

}  // namespace
}  // namespace trinero
