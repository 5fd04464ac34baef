// When the game's sound opens, plays, rests and opens again, on virtual time:
// the audio thread's decisions with recording outputs.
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
using Opened = AudioOutput::Opened;

constexpr Time kStart = Time{} + 1000s;

std::shared_ptr<const WaveSound> sound(std::size_t bytes) {
  auto s = std::make_shared<WaveSound>();
  s->channels = 1;
  s->sampleRate = 8000;
  s->bitsPerSample = 16;
  s->samples.assign(bytes, 0);
  return s;
}

class Engine : public ::testing::Test {
 protected:
  explicit Engine(std::size_t outputs = 1)
      : engine_(
            testing::fakeOutputs(record_, outputs), [this] { return now_; }, [] {},
            [this](const std::string& w) { warnings_.push_back(w); }) {}

  SoundStart asked(std::vector<std::string> names, Time at) const {
    SoundStart start;
    for (std::size_t i = 0; i < names.size(); ++i) {
      start.sounds.push_back({static_cast<SoundId>(i), names[i]});
    }
    start.asked = at;
    start.logged = true;
    return start;
  }
  // A click now.
  void play(const std::string& name) { engine_.play(asked({name}, now_)); }
  // Time passes to the engine's next look, which it takes.
  void lookWhenDue() {
    now_ = engine_.nextLook();
    engine_.look();
  }
  std::size_t starts() const {
    return record_.get([](const OutputRecord& r) { return r.starts.size(); });
  }

  Time now_ = kStart;
  OutputRecord record_;
  std::vector<std::string> warnings_;
  AudioEngine engine_;
};

TEST_F(Engine, HoldsEverySoundOnTheOutputItOpens) {
  engine_.hold(SoundId{0}, sound(10));
  engine_.hold(SoundId{1}, sound(20));
  engine_.open();
  EXPECT_EQ(record_.opened, 1);
  EXPECT_EQ(record_.held, (std::map<SoundId, std::size_t>{{SoundId{0}, 10}, {SoundId{1}, 20}}));
  engine_.hold(SoundId{2}, sound(30));
  engine_.drop(SoundId{0});
  EXPECT_EQ(record_.held, (std::map<SoundId, std::size_t>{{SoundId{1}, 20}, {SoundId{2}, 30}}));
  now_ += 1s;
  engine_.open();  // opens once
  EXPECT_EQ(record_.opened, 1);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(Engine, SoundAskedBeforeTheOutputOpensOpensItAndPlays) {
  const SoundStart click = asked({"Mpr_turnup"}, now_);
  now_ += 40ms;
  engine_.play(click);
  EXPECT_EQ(record_.opened, 1);
  ASSERT_EQ(starts(), 1u);
  EXPECT_EQ(record_.starts[0].second, kStart + 40ms);
}

// An output that took longer to open than a sound may be late to start
// leaves that sound skipped: it would be heard as a sound of its own.
TEST_F(Engine, SoundLateAfterASlowOpeningIsSkipped) {
  const testing::SoundLogCapture log;
  record_.openTakes = [this] { now_ += kLateSound + 1ms; };
  play("Mpr_turnup");
  EXPECT_EQ(record_.opened, 1);
  EXPECT_EQ(starts(), 0u);
  ASSERT_EQ(log.messages().size(), 1);
  EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("Mpr_turnup skipped ")));
  play("Mpr_turnup");  // the next one is on time
  EXPECT_EQ(starts(), 1u);
}

// Quiet for a while, the output rests, never while a sound still plays; the
// next sound wakes it. While it rests nothing waits for time.
TEST_F(Engine, RestsWhenQuietAndWakesForTheNextSound) {
  engine_.open();
  play("Mpr_turnup");
  EXPECT_EQ(engine_.nextLook(), kStart + kQuiet);
  now_ = kStart + kQuiet - 1ms;
  engine_.look();
  EXPECT_EQ(record_.rests, 0);

  record_.set([](OutputRecord& r) { r.playing = true; });
  lookWhenDue();
  EXPECT_EQ(record_.rests, 0);
  EXPECT_EQ(engine_.nextLook(), kStart + kQuiet + kQuiet / 4);

  record_.set([](OutputRecord& r) { r.playing = false; });
  lookWhenDue();
  EXPECT_EQ(record_.rests, 1);
  EXPECT_EQ(engine_.nextLook(), Time::max());

  now_ = kStart + 61s;
  play("Mpr_ok");
  EXPECT_EQ(starts(), 2u);
  EXPECT_EQ(engine_.nextLook(), now_ + kQuiet);
  lookWhenDue();
  EXPECT_EQ(record_.rests, 2);
}

// An output that cannot say when it is lost is looked at while it plays, and
// not while it rests.
TEST_F(Engine, LooksAtAnOutputThatCannotTellOnlyWhileItPlays) {
  record_.set([](OutputRecord& r) {
    r.tellsWhenLost = false;
    r.playing = true;
  });
  engine_.open();
  play("Mpr_turnup");
  // Every look resting is put off while the sound plays, and the look for a
  // loss comes in between.
  const std::vector<Time> expected{kStart + kQuiet, kStart + kQuiet + kQuiet / 4,
                                   kStart + kLookAgain, kStart + kQuiet + kQuiet / 2};
  for (const Time at : expected) {
    EXPECT_EQ(engine_.nextLook(), at);
    lookWhenDue();
  }
  record_.set([](OutputRecord& r) { r.playing = false; });
  lookWhenDue();
  EXPECT_EQ(record_.rests, 1);
  EXPECT_EQ(engine_.nextLook(), Time::max());
}

// With no output to open, the engine says once that the game is silent, tries
// again after doubling waits, and every sound asked for meanwhile tries at
// once; it is skipped while none opens, and the first output that opens
// holds the sounds and plays.
TEST_F(Engine, KeepsLookingForAnOutputThatIsNotThere) {
  const testing::SoundLogCapture log;
  engine_.hold(SoundId{0}, sound(10));
  record_.opens = Opened::NoDevice;
  engine_.open();
  EXPECT_EQ(warnings_, std::vector<std::string>{"sound is off: no sound device could be opened"});
  std::vector<std::chrono::milliseconds> waits;
  for (int i = 0; i < 6; ++i) {
    const Time before = now_;
    lookWhenDue();
    waits.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(now_ - before));
  }
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{500ms, 1s, 2s, 4s, 8s, 8s}));
  EXPECT_EQ(record_.made, 7);

  // A look before the time tries nothing.
  now_ = engine_.nextLook() - 1ms;
  engine_.look();
  EXPECT_EQ(record_.made, 7);

  play("Mpr_turnup");
  EXPECT_EQ(record_.made, 8);
  EXPECT_EQ(starts(), 0u);
  ASSERT_EQ(log.messages().size(), 1);
  EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("Mpr_turnup skipped ")));

  record_.opens = Opened::Yes;
  lookWhenDue();
  EXPECT_EQ(record_.held, (std::map<SoundId, std::size_t>{{SoundId{0}, 10}}));
  play("Mpr_turnup");
  EXPECT_EQ(starts(), 1u);
  // Said once while silent, and once when back.
  EXPECT_EQ(warnings_, (std::vector<std::string>{"sound is off: no sound device could be opened",
                                                 "sound is back: the best output"}));
}

// A lost output is let go and another opened: at once when it tells, or at
// the next sound when it was resting.
TEST_F(Engine, OpensAnotherOutputWhenOneIsLost) {
  engine_.hold(SoundId{0}, sound(10));
  engine_.open();
  record_.set([](OutputRecord& r) { r.lost = 1; });
  now_ += 100ms;
  engine_.look();  // as the output's news makes the thread do
  EXPECT_EQ(record_.opened, 2);
  EXPECT_EQ(record_.held.size(), 1u);

  lookWhenDue();
  EXPECT_EQ(record_.rests, 1);
  // Resting, nothing waits for time: the loss is found by the next sound.
  EXPECT_EQ(engine_.nextLook(), Time::max());
  record_.set([](OutputRecord& r) { r.lost = 2; });
  now_ += 60s;
  play("Mpr_turnup");
  EXPECT_EQ(record_.opened, 3);
  EXPECT_EQ(starts(), 1u);
}

class Engines : public Engine {
 protected:
  Engines() : Engine(2) {}
};

// A sound server that is there but does not answer ends the round: the
// output after it would take its place for the rest of the game. One that is
// not there lets the next one try.
TEST_F(Engines, AServerThatDoesNotAnswerIsTriedAgainLater) {
  record_.opens = Opened::NoAnswer;
  engine_.open();
  EXPECT_EQ(record_.tried, 1);
  EXPECT_EQ(engine_.nextLook(), kStart + kFirstRetry);
  record_.opens = Opened::NoDevice;
  lookWhenDue();
  EXPECT_EQ(record_.tried, 3);
}

// With no sound server at first, the game plays through the next output
// (OpenAL Soft's own device); the best (its own stream) is tried again after
// doubling waits, only while nothing plays, and takes over once it answers.
TEST_F(Engines, TheBestOutputTakesOverOnceItAnswers) {
  engine_.hold(SoundId{0}, sound(10));
  record_.opensAt[0] = Opened::NoServer;
  engine_.open();
  EXPECT_EQ(record_.opened, 1);
  play("Mpr_turnup");
  EXPECT_EQ(record_.startedOn, std::vector<std::size_t>{1});
  EXPECT_TRUE(warnings_.empty());  // the game is not silent

  EXPECT_EQ(engine_.nextLook(), kStart + kFirstRetry);
  lookWhenDue();  // the best is tried, and is still not there
  EXPECT_EQ(record_.tried, 3);
  EXPECT_EQ(engine_.nextLook(), kStart + kFirstRetry + 2 * kFirstRetry);

  // A server comes while a sound plays: nothing is tried until it has ended.
  record_.set([](OutputRecord& r) {
    r.opensAt[0] = Opened::Yes;
    r.playing = true;
  });
  lookWhenDue();
  EXPECT_EQ(record_.tried, 3);
  record_.set([](OutputRecord& r) { r.playing = false; });
  lookWhenDue();
  EXPECT_EQ(record_.tried, 4);
  EXPECT_EQ(record_.held, (std::map<SoundId, std::size_t>{{SoundId{0}, 10}}));
  play("Mpr_ok");
  EXPECT_EQ(record_.startedOn, (std::vector<std::size_t>{1, 0}));
  // On the best output nothing more is tried: the engine rests until a sound.
  lookWhenDue();
  EXPECT_EQ(record_.rests, 1);
  EXPECT_EQ(engine_.nextLook(), Time::max());
  EXPECT_TRUE(warnings_.empty());
}

// The best output is tried once more as the other rests, and not while it
// rests: a game that waits for a player does nothing at all. The next sound
// wakes the other, and the best takes over once that sound has ended.
TEST_F(Engines, NothingIsTriedWhileTheOtherRests) {
  record_.opensAt[0] = Opened::NoServer;
  record_.restAfter = 100ms;
  engine_.open();
  EXPECT_EQ(record_.tried, 2);
  lookWhenDue();  // its rest is due: the best is tried first
  EXPECT_EQ(record_.tried, 3);
  EXPECT_EQ(record_.rests, 1);
  EXPECT_EQ(engine_.nextLook(), Time::max());
  record_.opensAt[0] = Opened::Yes;  // a server appears while all rests

  now_ += 60s;
  play("Mpr_turnup");
  EXPECT_EQ(record_.startedOn, std::vector<std::size_t>{1});
  EXPECT_EQ(record_.tried, 3);
  lookWhenDue();
  EXPECT_EQ(record_.tried, 4);
  play("Mpr_ok");
  EXPECT_EQ(record_.startedOn, (std::vector<std::size_t>{1, 0}));
}

// Opening waits for a server's answer as long as the game has nothing else to
// play through; a try for the better output while the other plays waits only
// kBetterAnswer, so that a click meanwhile still starts in time.
TEST_F(Engines, ATryWhileAnotherPlaysWaitsLittle) {
  record_.opensAt[0] = Opened::NoAnswer;
  engine_.open();
  record_.opensAt[0] = Opened::NoServer;
  lookWhenDue();  // no output yet: a full try, the other opens
  lookWhenDue();  // the better one tried while the other plays
  EXPECT_EQ(record_.patience, (std::vector<std::chrono::milliseconds>{
                                  kServerAnswer, kServerAnswer, kServerAnswer, kBetterAnswer}));
}

// A press readies an output slow to wake from its rest, which rests again
// once all has been quiet long enough; an output that wakes quickly is left
// resting.
TEST_F(Engine, APressWakesAnOutputSlowToWake) {
  engine_.open();
  lookWhenDue();
  EXPECT_EQ(record_.rests, 1);
  engine_.prepare();
  EXPECT_EQ(record_.prepared, 1);
  EXPECT_EQ(engine_.nextLook(), Time::max());  // it did not wake
  record_.wakesOnPrepare = true;
  engine_.prepare();
  EXPECT_EQ(engine_.nextLook(), now_ + kQuiet);
  lookWhenDue();
  EXPECT_EQ(record_.rests, 2);
  play("Mpr_turnup");
  engine_.prepare();  // awake: nothing to ready
  EXPECT_EQ(record_.prepared, 2);
}

// One line for each change: silent, and why, as the outputs said; back, and
// through what.
TEST_F(Engines, SaysWhySoundIsOffAndWhenItIsBack) {
  record_.opens = Opened::NoDevice;
  record_.opensAt[0] = Opened::NoServer;
  engine_.open();
  lookWhenDue();  // the same again: not said twice
  record_.opensAt[0] = Opened::NoAnswer;
  lookWhenDue();
  record_.opensAt.clear();
  record_.opens = Opened::Yes;
  lookWhenDue();
  record_.set([](OutputRecord& r) { r.lost = 1; });
  record_.opens = Opened::NoDevice;
  engine_.look();
  EXPECT_EQ(warnings_,
            (std::vector<std::string>{
                "sound is off: no sound server, and no sound device could be opened",
                "sound is off: the sound server does not answer", "sound is back: the best output",
                "sound is off: no sound device could be opened"}));
}

TEST_F(Engine, WithNoSoundLibraryStaysSilentAndSaysSoOnce) {
  const testing::SoundLogCapture log;
  AudioEngine engine([](const OutputHooks&) { return std::vector<std::unique_ptr<AudioOutput>>(); },
                     [this] { return now_; }, [] {},
                     [this](const std::string& w) { warnings_.push_back(w); });
  engine.open();
  engine.play(asked({"Mpr_ok"}, now_));
  EXPECT_EQ(engine.nextLook(), Time::max());
  EXPECT_EQ(warnings_, std::vector<std::string>{
                           "sound is off: OpenAL Soft (libopenal.so.1) could not be loaded"});
  ASSERT_EQ(log.messages().size(), 1);
  EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("Mpr_ok skipped ")));
}

}  // namespace
}  // namespace trinero
