// OpenAL Soft's own device on virtual time: its null driver, with the clock
// moved as the library reopens the device and its latency told by the test,
// so that a sound is judged by when it will be heard: after a reopening that
// took its time, and behind what the device's buffer holds.
#include "audio/openal_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "case_name.h"
#include "sound_log_capture.h"

namespace trinero {
namespace {

using namespace std::chrono_literals;
using Time = AudioOutput::Time;

// The library's calls the test stands between: opening a device takes the
// time the test says, and a device tells the latency the test says. They are
// noexcept, as newer releases of the library declare its calls.
struct Rig {
  const OpenAl* library = nullptr;
  Time now = Time{} + 1000s;
  std::chrono::milliseconds openTakes{0};
  std::chrono::milliseconds latency{0};
};
Rig rig;

ALCdevice* openTaking(const ALCchar* name) noexcept {
  rig.now += rig.openTakes;
  return rig.library->alcOpenDevice(name);
}

void tellLatency(ALCdevice* device, ALCenum what, ALCsizei size, ALCint64SOFT* values) noexcept {
  if (what != ALC_DEVICE_LATENCY_SOFT) {
    rig.library->alcGetInteger64vSOFT(device, what, size, values);
    return;
  }
  values[0] = std::chrono::nanoseconds(rig.latency).count();
}

std::shared_ptr<const WaveSound> sound() {
  auto made = std::make_shared<WaveSound>();
  made->channels = 1;
  made->sampleRate = 8000;
  made->bitsPerSample = 16;
  made->samples.assign(16000, 0x10);  // a second
  return made;
}

class Device : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("ALSOFT_DRIVERS", "null", 1);  // before the library first reads it
    rig.library = loadOpenAl(false);
  }
  void SetUp() override {
    if (!rig.library) GTEST_SKIP() << "OpenAL Soft is needed (libopenal1)";
    if (!rig.library->alcGetInteger64vSOFT) GTEST_SKIP() << "OpenAL Soft before 1.19";
    al_ = *rig.library;
    al_.alcOpenDevice = openTaking;
    al_.alcGetInteger64vSOFT = tellLatency;
    rig.openTakes = 0ms;
    rig.latency = 0ms;
    device_ = std::make_unique<OpenAlOutput>(al_, OutputHooks{[] { return rig.now; }, {}});
    ASSERT_EQ(device_->open(kServerAnswer), AudioOutput::Opened::Yes);
    ASSERT_TRUE(device_->hold(SoundId{0}, sound()));
  }
  void click() {
    SoundStart start;
    start.sounds.push_back({SoundId{0}, "Mpr_turnup"});
    start.asked = rig.now;
    start.logged = true;
    device_->start(start, rig.now);
  }
  std::vector<std::string> logged() const {
    std::vector<std::string> words;
    for (const QString& line : log_.messages())
      words.push_back(line.section(' ', 1, 1).toStdString());
    return words;
  }

  const testing::SoundLogCapture log_;
  OpenAl al_{};
  std::unique_ptr<OpenAlOutput> device_;
};

struct StartCase {
  const char* name;
  bool rested;                        // the device was closed, and opens again
  std::chrono::milliseconds reopen;   // ...taking this long
  std::chrono::milliseconds latency;  // what its buffer holds, as it tells
  const char* logged;
};

std::ostream& operator<<(std::ostream& out, const StartCase& c) {
  return out << c.name;
}

class Start : public Device, public ::testing::WithParamInterface<StartCase> {};

// A click's sound starts when it will be heard in time, else it is skipped:
// the device's buffer counts (a player's period_size=4096 and periods=4 hold a
// third of a second), and so does a reopening that took its time.
TEST_P(Start, IsJudgedByWhenItWillBeHeard) {
  if (GetParam().rested) device_->rest();
  rig.openTakes = GetParam().reopen;
  rig.latency = GetParam().latency;
  click();
  EXPECT_EQ(logged(), std::vector<std::string>{GetParam().logged});
  EXPECT_EQ(device_->playing(), std::string(GetParam().logged) == "started");
}

const StartCase kStarts[] = {
    {"AwakeAtOnce", false, 0ms, 0ms, "started"},
    {"BehindAPlayersBuffer", false, 0ms, 60ms, "started"},
    {"BehindAThirdOfASecond", false, 0ms, 340ms, "skipped"},
    {"ReopenedQuickly", true, 20ms, 0ms, "started"},
    {"ReopenedSlowly", true, 300ms, 0ms, "skipped"},
    {"ReopenedAndBuffered", true, 150ms, 150ms, "skipped"},
};

INSTANTIATE_TEST_SUITE_P(Device, Start, ::testing::ValuesIn(kStarts), testing::CaseName());

// A press reopens the rested device ahead of its click: the click then finds
// it open, and its sound starts however long the reopening took.
TEST_F(Device, APressReopensAheadOfTheClick) {
  device_->rest();
  rig.openTakes = 300ms;
  EXPECT_TRUE(device_->prepare());
  EXPECT_FALSE(device_->prepare());  // already open
  click();
  EXPECT_EQ(logged(), std::vector<std::string>{"started"});
}

}  // namespace
}  // namespace trinero
