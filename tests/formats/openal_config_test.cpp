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

// Runs three functions over tables of input and expected answers: one takes the driver list and
// the buffer choice from configuration text, one decides whether a driver list puts PulseAudio
// first on a given library release, and one reads that release from the library's file name. The
// text reader can start from earlier choices, so several files are layered by passing each result
// into the next call. An empty optional stands for no list chosen, or for a file name that tells
// no release.
struct ConfigCase {
  const char* name;
  const char* text;
  std::optional<std::string> drivers;
  bool bufferSize;
};

// Found by GoogleTest through the namespace of ConfigCase, so a failure prints the row's name
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const ConfigCase& c) {
  return out << c.name;
}

class OpenAlConfig : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(OpenAlConfig, Reads) {
  const ConfigCase& c = GetParam();
  const OpenAlChoices read = readOpenAlConfig(c.text);
  // Compared as optionals, so no list and an empty string are told apart: a blank value must come
  // back as no list.
  EXPECT_EQ(read.drivers, c.drivers);
  EXPECT_EQ(read.bufferSize, c.bufferSize);
}

// Lines before the first section count as general ones, and a malformed section line changes
// nothing: after "[alsa] junk" the reader is still in general, so oss is taken. A well-formed
// [alsa] does switch, which is why its period_size leaves bufferSize false, while periods after a
// return to [general] sets it. Later lines replace earlier ones, and an empty value clears the
// list.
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
  // Passing the earlier choices in means that just the keys named here change; without the second
  // argument the buffer choice of the first text would be lost.
  choices = readOpenAlConfig("[general]\ndrivers = pulse\n", choices);
  EXPECT_EQ(choices.drivers, "pulse");
  EXPECT_TRUE(choices.bufferSize);  // kept from the earlier file
  // An empty value is itself a setting: it clears pulse rather than leaving it.
  choices = readOpenAlConfig("drivers = \"\"\n", choices);
  EXPECT_EQ(choices.drivers, std::nullopt);
}

// The releases that matter: Debian 12's, which knows no PipeWire driver, and
// Debian 13's, which puts it first.
constexpr OpenAlVersion kDebian12{1, 19, 1}, kDebian13{1, 24, 2};

struct DriversCase {
  const char* name;
  const char* drivers;
  OpenAlVersion version;
  bool pulseFirst;
};

std::ostream& operator<<(std::ostream& out, const DriversCase& c) {
  return out << c.name;
}

class DriverList : public ::testing::TestWithParam<DriversCase> {};

TEST_P(DriverList, PulseFirst) {
  EXPECT_EQ(pulseComesFirst(GetParam().drivers, GetParam().version), GetParam().pulseFirst);
}

// The first entry that the release knows and the list does not exclude decides. An exclusion
// counts wherever it stands, so "pulse,-pulse" gives false. An empty entry or a lone dash lets the
// remaining drivers follow, and that counts as PulseAudio first unless it is excluded, even on
// 1.24. Traced for "alsa,-alsa,": alsa is struck out and the trailing comma admits the rest, so
// the answer is true. With "-jack" and no comma nothing is left, so it is false.
const DriversCase kDriverLists[] = {
    {"Empty", "", kDebian12, true},
    {"Spaces", "  ", kDebian12, true},
    {"Pulse", "pulse", kDebian12, true},
    {"PulseWithSpaces", " pulse ", kDebian12, true},
    {"PulseThenAlsa", "pulse,alsa", kDebian12, true},
    {"AlsaThenPulse", "alsa,pulse", kDebian12, false},
    {"AlsaFirstThenTheRest", "alsa,", kDebian12, false},
    {"Null", "null", kDebian12, false},
    {"CapitalsAreNoDriver", "PULSE", kDebian12, false},
    {"UnknownPassedOver", "sdl3,pulse", kDebian12, true},
    {"ExclusionKeepsTheRest", "-jack,", kDebian12, true},
    {"ExclusionAloneKeepsNothing", "-jack", kDebian12, false},
    {"ALoneDashKeepsTheRest", "-jack,-", kDebian12, true},
    {"ALoneDashAfterAlsa", "alsa,-", kDebian12, false},
    {"PulseExcluded", "-pulse,", kDebian12, false},
    {"PulseExcludedAmongOthers", "-jack,-pulse,", kDebian12, false},
    {"PulseExcludedThenNamed", "-pulse,pulse", kDebian12, false},
    {"ExclusionsThenPulse", "-jack,pulse", kDebian12, true},
    {"NamedThenExcluded", "alsa,-alsa,", kDebian12, true},
    {"PulseNamedThenExcluded", "pulse,-pulse", kDebian12, false},
    {"EmptyEntries", ",,pulse", kDebian12, true},
    {"CommasOnly", ",,", kDebian12, true},
    // PipeWire's driver, first in the library's own order from 1.22 on: named
    // before PulseAudio it is the player's choice there, and passed over
    // where the library does not know it.
    {"PipeWireBeforePulseOn1_19", "pipewire,pulse", kDebian12, true},
    {"PipeWireBeforePulseOn1_24", "pipewire,pulse", kDebian13, false},
    {"PipeWireThenTheRestOn1_19", "pipewire,", kDebian12, true},
    {"PipeWireThenTheRestOn1_24", "pipewire,", kDebian13, false},
    {"PipeWireAloneOn1_19", "pipewire", kDebian12, false},
    {"PipeWireExcludedOn1_24", "-pipewire,", kDebian13, true},
    {"PulseBeforePipeWireOn1_24", "pulse,pipewire", kDebian13, true},
    {"ExclusionKeepsTheRestOn1_24", "-jack,", kDebian13, true},
    {"NothingOn1_24", "", kDebian13, true},
    // SDL3's driver, from 1.24.2 on.
    {"Sdl3BeforePulseOn1_24", "sdl3,pulse", kDebian13, false},
    {"OboeBeforePulseOn1_19", "oboe,pulse", kDebian12, true},
    {"OboeBeforePulseOn1_24", "oboe,pulse", kDebian13, false},
    {"MmdevapiBeforePulseOn1_19", "mmdevapi,pulse", kDebian12, true},
    {"UnreadVersionIsTheNewest", "pipewire,pulse", kNewestOpenAl, false},
};

INSTANTIATE_TEST_SUITE_P(, DriverList, ::testing::ValuesIn(kDriverLists), CaseName());

}  // namespace
}  // namespace trinero

namespace trinero {
namespace {

struct VersionCase {
  const char* name;
  const char* file;
  std::optional<OpenAlVersion> version;
};

std::ostream& operator<<(std::ostream& out, const VersionCase& c) {
  return out << c.name;
}

class LibraryFile : public ::testing::TestWithParam<VersionCase> {};

TEST_P(LibraryFile, NamesTheRelease) {
  const std::optional<OpenAlVersion> read = openAlVersionOf(GetParam().file);
  // Both must agree on having a release before either is dereferenced; the early return then
  // covers the rows where both are empty.
  ASSERT_EQ(read.has_value(), GetParam().version.has_value());
  if (!read) return;
  EXPECT_EQ(read->major, GetParam().version->major);
  EXPECT_EQ(read->minor, GetParam().version->minor);
  EXPECT_EQ(read->patch, GetParam().version->patch);
}

// A release needs two or three numeric parts after .so: 1.23 reads as 1.23.0, while a lone 1 is
// too little to tell one, and a fourth part or a letter gives none.
const VersionCase kFiles[] = {
    {"Debian12", "/usr/lib/x86_64-linux-gnu/libopenal.so.1.19.1", OpenAlVersion{1, 19, 1}},
    {"Debian13", "libopenal.so.1.24.2", OpenAlVersion{1, 24, 2}},
    {"NoPatch", "libopenal.so.1.23", OpenAlVersion{1, 23, 0}},
    {"SonameOnly", "libopenal.so.1", std::nullopt},
    {"NoVersion", "libopenal.so", std::nullopt},
    {"NotANumber", "libopenal.so.1.x.1", std::nullopt},
    {"TooManyParts", "libopenal.so.1.19.1.2", std::nullopt},
    {"Windows", "OpenAL32.dll", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Names, LibraryFile, ::testing::ValuesIn(kFiles), testing::CaseName());

}  // namespace
}  // namespace trinero
