// When the game's sound opens, plays, rests and opens again, on virtual time:
// the audio thread's decisions with a recording output.
#include "audio/audio_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_output.h"
#include "sound_log_capture.h"

namespace trinero {
namespace {

using namespace std::chrono_literals;
using testing::OutputRecord;
using Time = AudioEngine::Time;

constexpr Time kStart = Time{} + 1000s;

WaveSound sound(std::size_t bytes) {
  WaveSound s;
  s.channels = 1;
  s.sampleRate = 8000;
  s.bitsPerSample = 16;
  s.samples.assign(bytes, 0);
  return s;
}

class Engine : public ::testing::Test {
 protected:
  Engine()
      : engine_(
            testing::fakeOutputs(record_), [] {},
            [this](const std::string& w) { warnings_.push_back(w); }) {}

  SoundStart asked(std::vector<std::string> names, Time at) {
    SoundStart start;
    for (std::size_t i = 0; i < names.size(); ++i) {
      start.sounds.push_back({static_cast<SoundId>(i), names[i]});
    }
    start.asked = at;
    start.logged = true;
    return start;
  }
  std::size_t starts() const {
    return record_.get([](const OutputRecord& r) { return r.starts.size(); });
  }

  OutputRecord record_;
  std::vector<std::string> warnings_;
  AudioEngine engine_;
};

TEST_F(Engine, HoldsEverySoundOnTheOutputItOpens) {
  engine_.hold(SoundId{0}, std::make_shared<const WaveSound>(sound(10)));
  engine_.hold(SoundId{1}, std::make_shared<const WaveSound>(sound(20)));
  engine_.open(kStart);
  EXPECT_EQ(record_.opened, 1);
  EXPECT_EQ(record_.held, (std::map<SoundId, std::size_t>{{SoundId{0}, 10}, {SoundId{1}, 20}}));
  engine_.hold(SoundId{2}, std::make_shared<const WaveSound>(sound(30)));
  engine_.drop(SoundId{0});
  EXPECT_EQ(record_.held, (std::map<SoundId, std::size_t>{{SoundId{1}, 20}, {SoundId{2}, 30}}));
  engine_.open(kStart + 1s);  // opens once
  EXPECT_EQ(record_.opened, 1);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(Engine, SoundAskedBeforeTheOutputOpensOpensItAndPlays) {
  engine_.play(asked({"Mpr_turnup"}, kStart), kStart + 40ms);
  EXPECT_EQ(record_.opened, 1);
  ASSERT_EQ(starts(), 1u);
  EXPECT_EQ(record_.starts[0].second, kStart + 40ms);
}

// Quiet for a while, the output rests, never while a sound still plays; the
// next sound wakes it. While it rests nothing waits for time.
TEST_F(Engine, RestsWhenQuietAndWakesForTheNextSound) {
  engine_.open(kStart);
  engine_.play(asked({"Mpr_turnup"}, kStart), kStart);
  EXPECT_EQ(engine_.nextLook(), kStart + kQuiet);
  engine_.look(kStart + kQuiet - 1ms);
  EXPECT_EQ(record_.rests, 0);

  record_.set([](OutputRecord& r) { r.playing = true; });
  engine_.look(kStart + kQuiet);
  EXPECT_EQ(record_.rests, 0);
  EXPECT_EQ(engine_.nextLook(), kStart + kQuiet + kQuiet / 4);

  record_.set([](OutputRecord& r) { r.playing = false; });
  engine_.look(kStart + kQuiet + kQuiet / 4);
  EXPECT_EQ(record_.rests, 1);
  EXPECT_EQ(engine_.nextLook(), Time::max());
  engine_.look(kStart + 60s);
  EXPECT_EQ(record_.rests, 1);

  const Time later = kStart + 61s;
  engine_.play(asked({"Mpr_ok"}, later), later);
  EXPECT_EQ(starts(), 2u);
  EXPECT_EQ(engine_.nextLook(), later + kQuiet);
  engine_.look(later + kQuiet);
  EXPECT_EQ(record_.rests, 2);
}

// An output that cannot say when it is lost is looked at while it plays, and
// not while it rests.
TEST_F(Engine, LooksAtAnOutputThatCannotTellOnlyWhileItPlays) {
  record_.set([](OutputRecord& r) {
    r.needsLooking = true;
    r.playing = true;
  });
  engine_.open(kStart);
  engine_.play(asked({"Mpr_turnup"}, kStart), kStart);
  const int looked = record_.lookedAt;
  const std::vector<Time> expected{kStart + kQuiet, kStart + kQuiet + kQuiet / 4,
                                   kStart + kLookAgain, kStart + kQuiet + kQuiet / 2};
  for (const Time at : expected) {
    EXPECT_EQ(engine_.nextLook(), at);
    engine_.look(at);
  }
  EXPECT_EQ(record_.lookedAt, looked + 4);
  record_.set([](OutputRecord& r) { r.playing = false; });
  engine_.look(engine_.nextLook());
  EXPECT_EQ(record_.rests, 1);
  EXPECT_EQ(engine_.nextLook(), Time::max());
}

// With no output to open, the engine says once that the game is silent, tries
// again after doubling waits, and every sound asked for meanwhile tries at
// once; it is skipped while none opens, and the first output that opens
// holds the sounds and plays.
TEST_F(Engine, KeepsLookingForAnOutputThatIsNotThere) {
  const testing::SoundLogCapture log;
  engine_.hold(SoundId{0}, std::make_shared<const WaveSound>(sound(10)));
  record_.set([](OutputRecord& r) { r.opens = false; });
  engine_.open(kStart);
  EXPECT_EQ(warnings_, std::vector<std::string>{"sound is off: no sound device could be opened"});
  Time at = kStart;
  std::vector<std::chrono::milliseconds> waits;
  for (int i = 0; i < 6; ++i) {
    const Time next = engine_.nextLook();
    waits.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(next - at));
    at = next;
    engine_.look(at);
  }
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{500ms, 1s, 2s, 4s, 8s, 8s}));
  EXPECT_EQ(record_.made, 7);

  engine_.play(asked({"Mpr_turnup"}, at + 1s), at + 1s);
  EXPECT_EQ(record_.made, 8);
  EXPECT_EQ(starts(), 0u);
  EXPECT_EQ(log.messages().size(), 1);
  EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("Mpr_turnup skipped ")));

  record_.set([](OutputRecord& r) { r.opens = true; });
  engine_.look(engine_.nextLook());
  EXPECT_EQ(record_.held, (std::map<SoundId, std::size_t>{{SoundId{0}, 10}}));
  engine_.play(asked({"Mpr_turnup"}, at + 20s), at + 20s);
  EXPECT_EQ(starts(), 1u);
  EXPECT_EQ(warnings_.size(), 1u);  // said once
}

// A lost output is let go and another opened: at once when it tells, or at
// the next sound when it was resting.
TEST_F(Engine, OpensAnotherOutputWhenOneIsLost) {
  engine_.hold(SoundId{0}, std::make_shared<const WaveSound>(sound(10)));
  engine_.open(kStart);
  record_.set([](OutputRecord& r) { r.lost = 1; });
  engine_.look(kStart + 100ms);
  EXPECT_EQ(record_.opened, 2);
  EXPECT_EQ(record_.held.size(), 1u);

  engine_.look(kStart + 100ms + kQuiet);
  EXPECT_EQ(record_.rests, 1);
  // Resting, nothing waits for time: the loss is found by the next sound.
  EXPECT_EQ(engine_.nextLook(), Time::max());
  record_.set([](OutputRecord& r) { r.lost = 2; });
  engine_.play(asked({"Mpr_turnup"}, kStart + 62s), kStart + 62s);
  EXPECT_EQ(record_.opened, 3);
  EXPECT_EQ(starts(), 1u);
}

TEST_F(Engine, WithNoSoundLibraryStaysSilentAndSaysSoOnce) {
  const testing::SoundLogCapture log;
  AudioEngine engine(
      [](std::function<void()>) { return std::vector<std::unique_ptr<AudioOutput>>(); }, [] {},
      [this](const std::string& w) { warnings_.push_back(w); });
  engine.open(kStart);
  engine.play(asked({"Mpr_ok"}, kStart), kStart);
  EXPECT_EQ(engine.nextLook(), Time::max());
  EXPECT_EQ(warnings_, std::vector<std::string>{
                           "sound is off: OpenAL Soft (libopenal.so.1) could not be loaded"});
  ASSERT_EQ(log.messages().size(), 1);
  EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("Mpr_ok skipped ")));
}

}  // namespace
}  // namespace trinero
