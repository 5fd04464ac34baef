// A player's OpenAL Soft configuration as the game reads it: the drivers they
// put first and whether they chose the buffer's size, line by line as the
// library reads it.
#include "formats/openal_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "case_name.h"

namespace trinero {
namespace {

using testing::CaseName;

struct ConfigCase {
  const char* name;
  const char* text;
  std::optional<std::string> drivers;
  bool bufferSize;
};

std::ostream& operator<<(std::ostream& out, const ConfigCase& c) {
  return out << c.name;
}

class OpenAlConfig : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(OpenAlConfig, Reads) {
  const ConfigCase& c = GetParam();
  const OpenAlChoices read = readOpenAlConfig(c.text);
  EXPECT_EQ(read.drivers, c.drivers);
  EXPECT_EQ(read.bufferSize, c.bufferSize);
}

const ConfigCase kConfigs[] = {
    {"Empty", "", std::nullopt, false},
    {"OnlyComments", "# drivers = alsa\n#period_size = 256\n", std::nullopt, false},
    {"DriversBeforeAnySection", "drivers = alsa,pulse\n", "alsa,pulse", false},
    {"DriversInGeneral", "[general]\ndrivers=pulse\n", "pulse", false},
    {"GeneralInAnyCase", "[GENERAL]\nDrivers = alsa\n", "alsa", false},
    {"QuotedValue", "drivers = \"alsa, oss\"\n", "alsa, oss", false},
    {"SingleQuotes", "drivers = 'oss'\n", "oss", false},
    {"CommentAfterTheValue", "drivers = alsa # the card\n", "alsa", false},
    {"EmptyValueIsTheDefault", "drivers =\n", std::nullopt, false},
    {"EmptyQuotesAreTheDefault", "drivers = \"\"\n", std::nullopt, false},
    {"AnotherSectionsDrivers", "[pulse]\ndrivers = alsa\n", std::nullopt, false},
    {"BackInGeneral", "[alsa]\nperiods = 2\n[general]\nperiods = 2\n", std::nullopt, true},
    {"PeriodSize", "period_size = 256\n", std::nullopt, true},
    {"Periods", "\r\n  periods = 3  \r\n", std::nullopt, true},
    {"DeviceSectionsPeriodSize", "[alsa]\nperiod_size = 1024\n", std::nullopt, false},
    {"ALaterLineWins", "drivers = alsa\ndrivers = pulse\n", "pulse", false},
    {"ALaterEmptyLineResets", "drivers = alsa\ndrivers =\n", std::nullopt, false},
    {"BadSectionLineKeepsTheSection", "[alsa] junk\ndrivers = oss\n", "oss", false},
    {"EmptySectionNameKeepsTheSection", "[]\ndrivers = oss\n", "oss", false},
    {"LineWithoutEquals", "drivers alsa\nperiods\n", std::nullopt, false},
    {"NoFinalNewline", "period_size=64", std::nullopt, true},
    {"ControlBytesAndJunk", "\x01\x02\n=\n==\n[general\n", std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(, OpenAlConfig, ::testing::ValuesIn(kConfigs), CaseName());

TEST(OpenAlConfigFiles, ALaterFileOverridesAnEarlierOne) {
  OpenAlChoices choices = readOpenAlConfig("drivers = alsa\nperiods = 4\n");
  choices = readOpenAlConfig("[general]\ndrivers = pulse\n", choices);
  EXPECT_EQ(choices.drivers, "pulse");
  EXPECT_TRUE(choices.bufferSize);  // kept from the earlier file
  choices = readOpenAlConfig("drivers = \"\"\n", choices);
  EXPECT_EQ(choices.drivers, std::nullopt);
}

struct DriversCase {
  const char* name;
  const char* drivers;
  bool pulseFirst;
};

std::ostream& operator<<(std::ostream& out, const DriversCase& c) {
  return out << c.name;
}

class DriverList : public ::testing::TestWithParam<DriversCase> {};

TEST_P(DriverList, PulseFirst) {
  EXPECT_EQ(pulseComesFirst(GetParam().drivers), GetParam().pulseFirst);
}

const DriversCase kDriverLists[] = {
    {"Empty", "", true},
    {"Spaces", "  ", true},
    {"Pulse", "pulse", true},
    {"PulseWithSpaces", " pulse ", true},
    {"PulseThenAlsa", "pulse,alsa", true},
    {"AlsaThenPulse", "alsa,pulse", false},
    {"AlsaFirstThenTheRest", "alsa,", false},
    {"Null", "null", false},
    {"CapitalsAreNoDriver", "PULSE", false},
    {"UnknownPassedOver", "pipewire,pulse", true},
    {"ExclusionKeepsTheRest", "-jack,", true},
    {"ExclusionAloneKeepsNothing", "-jack", false},
    {"PulseExcluded", "-pulse,", false},
    {"PulseExcludedAmongOthers", "-jack,-pulse,", false},
    {"ExclusionsThenPulse", "-jack,pulse", true},
    {"EmptyEntries", ",,pulse", true},
    {"CommasOnly", ",,", true},
};

INSTANTIATE_TEST_SUITE_P(, DriverList, ::testing::ValuesIn(kDriverLists), CaseName());

}  // namespace
}  // namespace trinero
