// The game's own stream against a sound server the test plays, on virtual
// time: it wakes for a sound and writes it where the server plays next, never
// lets a frame be heard more than kLateSound after it was due when the server
// stalls, whatever its queue, starts a sound only when it will be heard in
// time, counting the server's queue and its output, lets go of a server that
// goes away or refuses, opens at the server's rate, and takes over from
// another output once a server appears. The mixer is OpenAL Soft's loopback
// device, so the frames are real.
#include "audio/pulse_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "audio/audio_engine.h"
#include "audio/frame_time.h"
#include "case_name.h"
#include "fake_output.h"
#include "fake_pulse.h"
#include "sound_log_capture.h"

namespace trinero {
namespace {

using namespace std::chrono_literals;
using testing::FakePulse;
using Time = AudioOutput::Time;
using Opened = AudioOutput::Opened;

constexpr Time kStart = Time{} + 1000s;
constexpr unsigned kRate = 48000;
// How long the library may go on with a sound that ended: OpenAL Soft 1.24
// holds its last frame to the end of a mixing line of 1024 frames at most,
// then fades it out over 64.
constexpr std::size_t kEndFadeMs = (1024 + 64) * 1000 / kRate + 1;

// A sound of the output's rate, its frame i holding sample(i).
template <typename Sample>
std::shared_ptr<const WaveSound> made(std::chrono::milliseconds length, Sample sample) {
  auto wave = std::make_shared<WaveSound>();
  wave->channels = 1;
  wave->sampleRate = kRate;
  wave->bitsPerSample = 16;
  const std::size_t frames = kRate * length.count() / 1000;
  for (std::size_t i = 0; i < frames; ++i) {
    const std::uint16_t value = sample(i);
    wave->samples.push_back(static_cast<std::uint8_t>(value & 0xff));
    wave->samples.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  return wave;
}

// A sound loud all through its length.
std::shared_ptr<const WaveSound> sound(std::chrono::milliseconds length) {
  return made(length, [](std::size_t) { return std::uint16_t{16384}; });
}

// A sound whose frame i holds i + 1, so that every frame heard tells which of
// the sound's frames it is, and so when it was due.
std::shared_ptr<const WaveSound> ramp(std::chrono::milliseconds length) {
  return made(length, [](std::size_t i) { return static_cast<std::uint16_t>(i + 1); });
}

class Stream : public ::testing::Test {
 protected:
  Stream() : fake_(now_), library_(FakePulse::library()) {}

  // The stream, opened on the fake server, holding a sound (by default loud
  // for 100 ms).
  Opened open(std::shared_ptr<const WaveSound> held = sound(100ms),
              std::chrono::milliseconds patience = kServerAnswer) {
    const OpenAl* al = loadOpenAl(false);
    if (!al) return Opened::NoDevice;
    output_ = std::make_unique<PulseOutput>(
        library_, *al, OutputHooks{[this] { return now_; }, [this] { ++news_; }});
    const Opened opened = output_->open(patience);
    if (opened == Opened::Yes) output_->hold(SoundId{0}, std::move(held));
    return opened;
  }
  void click(const char* name = "Mpr_ok") {
    SoundStart start;
    start.sounds.push_back({SoundId{0}, name});
    start.asked = now_;
    start.logged = true;
    output_->start(start, now_);
  }
  // The sound log's words, "started" or "skipped", in order.
  std::vector<std::string> logged() const {
    std::vector<std::string> words;
    for (const QString& line : log_.messages())
      words.push_back(line.section(' ', 1, 1).toStdString());
    return words;
  }
  std::size_t soundMs() const { return fake_.soundFrames() * 1000 / kRate; }

  const testing::SoundLogCapture log_;
  Time now_ = kStart;
  FakePulse fake_;
  const PulseLibrary library_;
  std::unique_ptr<PulseOutput> output_;
  int news_ = 0;
};

// Resting, the stream is written nothing; a sound uncorks it, and its frames
// follow only once the server says so, at its playing point: the queue and a
// step more. Once the sound has been heard the stream rests again.
TEST_F(Stream, WakesForASoundAndRestsOnceItIsHeard) {
  ASSERT_EQ(open(), Opened::Yes);
  fake_.play(100ms);
  EXPECT_TRUE(fake_.writes.empty());
  EXPECT_FALSE(output_->playing());

  click();
  EXPECT_EQ(fake_.corks, std::vector<int>{0});
  EXPECT_TRUE(output_->playing());
  fake_.play(kStep);
  EXPECT_TRUE(fake_.writes.empty());  // not before the server said it woke
  fake_.answerAll();
  ASSERT_EQ(fake_.writes.size(), 1u);
  EXPECT_EQ(fake_.writes[0].seek, PA_SEEK_RELATIVE_ON_READ);
  EXPECT_EQ(fake_.writes[0].samples.size() / 2, fake_.frames(kQueued) + fake_.frames(kStep));
  EXPECT_NE(fake_.writes[0].samples[0], 0.0f);  // the sound's first frame first
  EXPECT_EQ(logged(), std::vector<std::string>{"started"});

  fake_.play(100ms);
  ASSERT_GT(fake_.writes.size(), 1u);
  EXPECT_EQ(fake_.writes[1].seek, PA_SEEK_RELATIVE);
  EXPECT_GE(soundMs(), 99u);
  EXPECT_LE(soundMs(), 100 + kEndFadeMs);
  EXPECT_TRUE(output_->playing());  // the last of it is still on its way
  fake_.play(100ms);
  EXPECT_FALSE(output_->playing());
  output_->rest();
  EXPECT_EQ(fake_.corks, (std::vector<int>{0, 1}));
  EXPECT_EQ(fake_.emptied, 1);
  const std::size_t written = fake_.writes.size();
  fake_.play(100ms);
  EXPECT_EQ(fake_.writes.size(), written);
  EXPECT_EQ(fake_.lockDepth(), 0);
}

// A sound asked for over silence empties the stream and goes where the server
// plays next; one asked for over a sound still playing follows it.
TEST_F(Stream, ASoundOverSilenceGoesFirst) {
  ASSERT_EQ(open(sound(300ms)), Opened::Yes);
  click();
  fake_.answerAll();
  fake_.play(100ms);
  click("Mpr_turnup");  // over the first, still playing
  EXPECT_EQ(fake_.emptied, 0);
  fake_.play(400ms);
  EXPECT_EQ(fake_.emptied, 0);
  click("Mpr_turnup");  // over silence
  EXPECT_EQ(fake_.emptied, 1);
  fake_.answerAll();
  EXPECT_EQ(fake_.writes.back().seek, PA_SEEK_RELATIVE_ON_READ);
  EXPECT_EQ(logged(), (std::vector<std::string>{"started", "started", "started"}));
}

// An answer to an earlier wake that comes after the stream rested and woke
// again is not the server's answer to the last: no frame goes out before it.
TEST_F(Stream, OnlyTheLastAnswerCounts) {
  ASSERT_EQ(open(), Opened::Yes);
  click();
  output_->rest();
  click();
  EXPECT_EQ(fake_.corks, (std::vector<int>{0, 1, 0}));
  fake_.answer();  // the first wake's
  EXPECT_TRUE(fake_.writes.empty());
  fake_.answer();
  EXPECT_EQ(fake_.writes.size(), 1u);
}

// A server that will not uncork the stream has failed it: the stream is lost
// for good, the audio thread is told, and the sound waiting is skipped.
TEST_F(Stream, AServerThatRefusesLosesTheStream) {
  ASSERT_EQ(open(), Opened::Yes);
  click();
  fake_.answer(false);
  EXPECT_TRUE(output_->lost());
  EXPECT_EQ(news_, 1);
  EXPECT_TRUE(fake_.writes.empty());
  EXPECT_EQ(logged(), std::vector<std::string>{"skipped"});
}

// What the server holds may be played as late as it likes: the stream counts
// as silent only once the server's whole queue has passed over the last
// sound, so that a sound asked for meanwhile follows the first rather than
// emptying it away.
TEST_F(Stream, SilenceWaitsForTheServersQueue) {
  fake_.granted = 300ms;
  ASSERT_EQ(open(), Opened::Yes);
  click();
  fake_.answerAll();
  fake_.play(252ms);
  EXPECT_TRUE(output_->playing());
  click();
  EXPECT_EQ(fake_.emptied, 0);
  fake_.play(600ms);
  EXPECT_FALSE(output_->playing());
}

// The silence after a sound's last frame is not the sound: a sound ending
// early in a write counts as heard once its own frames have been, and the
// library's fade-out after them, the margin after.
TEST_F(Stream, ASoundEndsWithItsLastLoudFrame) {
  ASSERT_EQ(open(sound(20ms)), Opened::Yes);
  click();
  fake_.answerAll();
  ASSERT_GT(fake_.writes[0].samples.size() / 2, fake_.frames(30ms));  // the sound, and silence
  fake_.play(60ms);
  EXPECT_TRUE(output_->playing());  // the margin after it
  // Past the sound, its fade-out and the margin; the write's end and the
  // margin still to come.
  fake_.play(24ms);
  EXPECT_FALSE(output_->playing());
}

// ---- a server that stalls -------------------------------------------------

struct StallCase {
  const char* name;
  std::chrono::milliseconds queue;  // granted by the server
  std::chrono::milliseconds stall;
  // What is heard of the half-second sound, within a step either way.
  std::chrono::milliseconds heardLeast, heardMost;
};

std::ostream& operator<<(std::ostream& out, const StallCase& c) {
  return out << c.name;
}

class Stall : public Stream, public ::testing::WithParamInterface<StallCase> {
 protected:
  // Every frame of the ramp heard: when it was due (its place in the sound,
  // after the first), and when it was heard. The sound only ever goes on, or
  // skips ahead: a frame no further on than the one before is the library
  // holding and fading out the sound's last frame as it ends (OpenAL Soft
  // 1.24 does), not the sound.
  struct Frame {
    std::chrono::nanoseconds late;
  };
  std::vector<Frame> rampHeard() const {
    std::vector<Frame> frames;
    float first = 0.0f;
    Time firstAt{};
    std::size_t last = 0;
    for (const FakePulse::Heard& heard : fake_.heard) {
      const float value = heard.frame[0];
      if (value == 0.0f) continue;
      if (first == 0.0f) {
        first = value;
        firstAt = heard.at;
      }
      const auto index = static_cast<std::size_t>(std::lround(value / first)) - 1;
      if (!frames.empty() && index <= last) continue;
      last = index;
      const Time due = firstAt + framesTime(index, kRate);
      frames.push_back({heard.at - due});
    }
    return frames;
  }
};

// The server stalls 96 ms into a sound of half a second, holding its queue,
// and plays on. After a stall within kLateSound the sound goes on a little
// late; after a longer one, what fell due meanwhile is emptied from the server
// and dropped from the mix, and the sound goes on where it is due, never
// sooner. The one step the server plays as it comes back, before it asks
// again, is all that is ever heard late, whatever its queue.
TEST_P(Stall, NoFrameIsHeardLate) {
  constexpr auto kLength = 500ms;
  fake_.granted = GetParam().queue;
  ASSERT_EQ(open(ramp(kLength)), Opened::Yes);
  click();
  fake_.answerAll();
  fake_.play(96ms);
  fake_.stall(GetParam().stall);
  fake_.play(kStep);  // what it held, played on coming back; then it asks
  fake_.answerAll();
  fake_.play(1s);

  const std::vector<Frame> heard = rampHeard();
  std::size_t late = 0, early = 0;
  for (const Frame& frame : heard) {
    late += frame.late > kLateSound;
    early += frame.late < -kStep;  // a step's play either way is the server's pace
  }
  EXPECT_LE(late, fake_.frames(kStep));
  EXPECT_EQ(early, 0u);
  const auto heardMs = static_cast<long>(heard.size() * 1000 / kRate);
  SCOPED_TRACE("heard " + std::to_string(heardMs) + " ms, " + std::to_string(late) +
               " frames late");
  EXPECT_GE(heardMs, GetParam().heardLeast.count() - kStep.count());
  EXPECT_LE(heardMs, GetParam().heardMost.count() + kStep.count());
  EXPECT_EQ(logged(), std::vector<std::string>{"started"});
  EXPECT_EQ(fake_.lockDepth(), 0);
}

const StallCase kStalls[] = {
    // The game's queue.
    {"AShortStallKeepsTheSound", kQueued, 200ms, 500ms, 500ms},
    {"ALongerStallDropsItsTime", kQueued, 350ms, 150ms, 150ms},
    {"AFrozenServerDropsTheRest", kQueued, 3s, 100ms, 100ms},
    // Days: the frames that fell due are more than 64 bits of arithmetic on
    // nanoseconds and rates can count.
    {"AServerGoneForDays", kQueued, 384307400ms, 100ms, 100ms},
    // A player's queue of 300 ms: the server holds more of the sound, which
    // after a longer stall is emptied, and what the mix had not reached goes
    // on a little late.
    {"AShortStallInABigQueue", 300ms, 200ms, 500ms, 500ms},
    {"ALongerStallInABigQueue", 300ms, 350ms, 150ms, 250ms},
    {"AStallShorterThanTheQueue", 300ms, 260ms, 200ms, 250ms},
    {"AFrozenServerWithABigQueue", 300ms, 3s, 100ms, 100ms},
    // ...and of a second, which holds the whole sound from the start.
    {"AShortStallInASecondsQueue", 1s, 200ms, 500ms, 500ms},
    {"ALongerStallInASecondsQueue", 1s, 350ms, 100ms, 150ms},
    {"AFrozenServerWithASecondsQueue", 1s, 3s, 100ms, 100ms},
};

INSTANTIATE_TEST_SUITE_P(Server, Stall, ::testing::ValuesIn(kStalls), testing::CaseName());

// ---- a queue and an output of the player's ---------------------------------

struct QueueCase {
  const char* name;
  std::chrono::milliseconds queue;   // granted by the server
  std::chrono::milliseconds output;  // its output's latency, as it tells it
  bool suspended;                    // ...or its output suspended, telling a wrong one
  const char* second;                // the sound asked for over the first
  const char* third;                 // the sound asked for over silence
};

std::ostream& operator<<(std::ostream& out, const QueueCase& c) {
  return out << c.name;
}

class Queue : public Stream, public ::testing::WithParamInterface<QueueCase> {};

// Whatever the queue the server keeps (a player's PULSE_LATENCY_MSEC) and
// however long its output takes, a sound is started only if it will be heard
// in time, else skipped and never heard: over silence after the output's
// latency, over a sound still playing after the queue as well. The output's
// latency is known from the first sound on; a suspended output's is not taken.
TEST_P(Queue, ASoundIsHeardInTimeOrSkipped) {
  fake_.granted = GetParam().queue;
  fake_.outputLatency = GetParam().output;
  fake_.suspended = GetParam().suspended;
  ASSERT_EQ(open(sound(1500ms)), Opened::Yes);
  click();
  fake_.answerAll();
  fake_.play(1100ms);  // the server asks a step at a time by now
  click();
  fake_.play(4s);
  EXPECT_EQ(logged(), (std::vector<std::string>{"started", GetParam().second}));
  // Started again over the first, the sound is heard from its beginning a
  // little after 1.1 s; skipped, the first plays out alone.
  if (std::string(GetParam().second) == "started") {
    EXPECT_GT(soundMs(), 2500u);
  } else {
    EXPECT_NEAR(soundMs(), 1500, kStep.count());
  }
  click();  // over silence
  fake_.answerAll();
  EXPECT_EQ(logged().back(), GetParam().third);
  EXPECT_EQ(fake_.writes.back().seek, PA_SEEK_RELATIVE_ON_READ);
}

const QueueCase kQueues[] = {
    {"TheGamesQueue", kQueued, 0ms, false, "started", "started"},
    {"ATenthOfASecond", 100ms, 0ms, false, "started", "started"},
    {"ASecond", 1s, 0ms, false, "skipped", "started"},
    // PULSE_LATENCY_MSEC=400 on PulseAudio: the stream's part and the
    // output's part together are too late behind a sound.
    {"TheOutputsShareCounts", 200ms, 90ms, false, "skipped", "started"},
    // An output slower than kLateSound: no sound is ever in time.
    {"AnOutputTooSlow", kQueued, 300ms, false, "skipped", "skipped"},
    // A suspended output tells a latency of no worth, which is not believed.
    {"ASuspendedOutput", kQueued, 0ms, true, "started", "started"},
};

INSTANTIATE_TEST_SUITE_P(Server, Queue, ::testing::ValuesIn(kQueues), testing::CaseName());

// The server goes away in the middle of a write: the stream tells the audio
// thread once, and every sound waiting or asked for after is skipped.
TEST_F(Stream, AServerLostMidWriteSkipsWhatWaits) {
  ASSERT_EQ(open(), Opened::Yes);
  click();
  fake_.answerAll();
  fake_.writesFailAfter = 0;
  click("Mpr_turnup");
  fake_.play(kStep);  // the write fails
  fake_.go();
  EXPECT_TRUE(output_->lost());
  EXPECT_EQ(news_, 1);
  click("Mpr_turnup");
  fake_.play(100ms);
  EXPECT_EQ(logged(), (std::vector<std::string>{"started", "skipped", "skipped"}));
  output_->rest();
  EXPECT_EQ(news_, 1);
  EXPECT_EQ(fake_.lockDepth(), 0);
}

// ---- opening ------------------------------------------------------------------

struct OpenCase {
  const char* name;
  FakePulse::Server server;
  unsigned rate, sinkRate;  // the server's, its output's (0: the server's)
  std::chrono::milliseconds patience;
  Opened opened;
  std::chrono::milliseconds took;  // of virtual time
  unsigned streamRate;             // the stream made, at the output's rate
};

std::ostream& operator<<(std::ostream& out, const OpenCase& c) {
  return out << c.name;
}

class Opening : public Stream, public ::testing::WithParamInterface<OpenCase> {};

// A server there opens the stream at once, at its output's rate where the
// mixer takes it; none there lets the next output try; one that does not
// answer is given up on after the patience asked for, and tried again later.
TEST_P(Opening, AnswersAsTheServerDoes) {
  fake_.server = GetParam().server;
  fake_.rate = GetParam().rate;
  fake_.sinkRate = GetParam().sinkRate;
  EXPECT_EQ(open(sound(100ms), GetParam().patience), GetParam().opened);
  EXPECT_EQ(now_ - kStart, GetParam().took);
  EXPECT_EQ(fake_.streamRate, GetParam().streamRate);
  EXPECT_EQ(fake_.lockDepth(), 0);
}

constexpr auto kThere = FakePulse::Server::There;
const OpenCase kOpenings[] = {
    {"ServerThere", kThere, 44100, 0, kServerAnswer, Opened::Yes, 0ms, 44100},
    {"TheOutputsRateWins", kThere, 44100, 96000, kServerAnswer, Opened::Yes, 0ms, 96000},
    {"ARateNoMixerTakes", kThere, 400000, 0, kServerAnswer, Opened::Yes, 0ms, 48000},
    {"NoServer", FakePulse::Server::Absent, 44100, 0, kServerAnswer, Opened::NoServer, 0ms, 0},
    {"FrozenServer", FakePulse::Server::Frozen, 44100, 0, kServerAnswer, Opened::NoAnswer,
     kServerAnswer, 0},
    {"FrozenServerWhileAnotherPlays", FakePulse::Server::Frozen, 44100, 0, kBetterAnswer,
     Opened::NoAnswer, kBetterAnswer, 0},
};

INSTANTIATE_TEST_SUITE_P(Server, Opening, ::testing::ValuesIn(kOpenings), testing::CaseName());

// ---- a server that appears --------------------------------------------------

// With no server at first, the game plays through the next output; once a
// server appears, the game's own stream takes over while nothing plays, and
// the next sound goes out through it.
TEST_F(Stream, AServerThatAppearsTakesOver) {
  const OpenAl* al = loadOpenAl(false);
  ASSERT_NE(al, nullptr);
  testing::OutputRecord record;
  const OutputMaker make = [&](const OutputHooks& hooks) {
    std::vector<std::unique_ptr<AudioOutput>> outputs;
    outputs.push_back(std::make_unique<PulseOutput>(library_, *al, hooks));
    outputs.push_back(std::make_unique<testing::FakeOutput>(record, 1));
    return outputs;
  };
  std::vector<std::string> said;
  AudioEngine engine(
      make, [this] { return now_; }, [] {}, [&](const std::string& line) { said.push_back(line); });
  engine.hold(SoundId{0}, sound(100ms));
  fake_.server = FakePulse::Server::Absent;
  engine.open();
  SoundStart start;
  start.sounds.push_back({SoundId{0}, "Mpr_turnup"});
  start.logged = true;
  start.asked = now_;
  engine.play(start);
  EXPECT_EQ(record.startedOn, std::vector<std::size_t>{1});
  EXPECT_TRUE(fake_.corks.empty());

  fake_.server = FakePulse::Server::There;
  now_ = engine.nextLook();
  engine.look();
  start.asked = now_;
  engine.play(start);
  EXPECT_EQ(record.startedOn, std::vector<std::size_t>{1});  // not on the other
  EXPECT_EQ(fake_.corks, std::vector<int>{0});
  fake_.answerAll();
  EXPECT_GT(fake_.soundFrames(), 0u);
  EXPECT_TRUE(said.empty());  // never silent
  EXPECT_EQ(fake_.lockDepth(), 0);
}

// ---- frames and their time ----------------------------------------------------

struct LengthCase {
  const char* name;
  std::chrono::nanoseconds length;
  unsigned rate;
  std::size_t frames;
};

std::ostream& operator<<(std::ostream& out, const LengthCase& c) {
  return out << c.name;
}

class FramesIn : public ::testing::TestWithParam<LengthCase> {};

// However long a stall, the frames it takes are counted without overflow.
TEST_P(FramesIn, CountsFramesOfAnyLength) {
  EXPECT_EQ(framesIn(GetParam().length, GetParam().rate), GetParam().frames);
}

constexpr std::uint64_t kHundredHours = 100ULL * 3600;
const LengthCase kLengths[] = {
    {"AStep", kStep, 48000, 576},
    {"AFractionOfAFrame", std::chrono::nanoseconds(20000), 48000, 0},
    {"NothingBelowZero", -1s, 48000, 0},
    {"AHundredHours", std::chrono::hours(100), 192000, kHundredHours * 192000},
    {"AHundredHoursAndAHalfSecond", std::chrono::hours(100) + 500ms, 44100,
     kHundredHours * 44100 + 22050},
};

INSTANTIATE_TEST_SUITE_P(Stalls, FramesIn, ::testing::ValuesIn(kLengths), testing::CaseName());

}  // namespace
}  // namespace trinero
