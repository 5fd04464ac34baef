// The game's own stream against a sound server the test plays, on virtual
// time: it wakes for a sound and writes it where the server plays next, drops
// what fell due while the server stalled, starts a sound only when it will be
// heard in time whatever the queue, and lets go of a server that goes away.
// The mixer is OpenAL Soft's loopback device, so the frames are real.
#include "audio/pulse_output.h"

#include <gtest/gtest.h>

#include <ostream>

#include "case_name.h"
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

// A sound of the output's rate, loud all through its length.
std::shared_ptr<const WaveSound> sound(std::chrono::milliseconds length) {
  auto made = std::make_shared<WaveSound>();
  made->channels = 1;
  made->sampleRate = kRate;
  made->bitsPerSample = 16;
  const std::size_t frames = kRate * length.count() / 1000;
  for (std::size_t i = 0; i < frames; ++i) {
    made->samples.push_back(0x00);
    made->samples.push_back(0x40);  // 16384
  }
  return made;
}

class Stream : public ::testing::Test {
 protected:
  Stream() : fake_(now_), library_(FakePulse::library()) {}

  // The stream, opened on the fake server, holding a sound of `length`.
  Opened open(std::chrono::milliseconds length = 100ms) {
    const OpenAl* al = loadOpenAl(false);
    if (!al) return Opened::NoDevice;
    output_ = std::make_unique<PulseOutput>(
        library_, *al, OutputHooks{[this] { return now_; }, [this] { ++news_; }});
    const Opened opened = output_->open();
    if (opened == Opened::Yes) output_->hold(SoundId{0}, sound(length));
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
// follow only once the server says so, at its playing point, enough for two
// of its requests; once the sound has been heard the stream rests again.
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
  EXPECT_EQ(fake_.writes[0].samples.size() / 2, 2 * fake_.frames(kQueued));
  EXPECT_NE(fake_.writes[0].samples[0], 0.0f);  // the sound's first frame first
  EXPECT_EQ(logged(), std::vector<std::string>{"started"});

  fake_.play(100ms);
  ASSERT_GT(fake_.writes.size(), 1u);
  EXPECT_EQ(fake_.writes[1].seek, PA_SEEK_RELATIVE);
  EXPECT_NEAR(soundMs(), 100, 1);
  EXPECT_TRUE(output_->playing());  // the last of it is still on its way
  fake_.play(100ms);
  EXPECT_FALSE(output_->playing());
  output_->rest();
  EXPECT_EQ(fake_.corks, (std::vector<int>{0, 1}));
  EXPECT_EQ(fake_.emptied, 1);
  const std::size_t written = fake_.writes.size();
  fake_.play(100ms);
  EXPECT_EQ(fake_.writes.size(), written);
  EXPECT_EQ(fake_.lockDepth, 0);
}

// A sound asked for over silence empties the stream and goes where the server
// plays next; one asked for over a sound still playing follows it.
TEST_F(Stream, ASoundOverSilenceGoesFirst) {
  ASSERT_EQ(open(300ms), Opened::Yes);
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

struct StallCase {
  const char* name;
  std::chrono::milliseconds stall;
};

std::ostream& operator<<(std::ostream& out, const StallCase& c) {
  return out << c.name;
}

class Stall : public Stream, public ::testing::WithParamInterface<StallCase> {};

// The server stalls 100 ms into a sound of half a second, its queue held,
// and asks again after the stall: a stall within kLateSound leaves the sound
// whole, a little late; after a longer one what fell due meanwhile is dropped,
// and only what is still due is heard.
TEST_P(Stall, DropsWhatFellDueMeanwhile) {
  constexpr auto kLength = 500ms;
  ASSERT_EQ(open(kLength), Opened::Yes);
  click();
  fake_.answerAll();
  fake_.play(100ms);
  const long before = static_cast<long>(soundMs());  // written before the stall
  fake_.stall(GetParam().stall);
  fake_.play(1s);
  const auto dropped = GetParam().stall > kLateSound ? GetParam().stall : 0ms;
  const long left = std::max(0L, static_cast<long>((kLength - dropped).count()) - before);
  EXPECT_NEAR(static_cast<long>(soundMs()), before + left, kStep.count());
  EXPECT_EQ(logged(), std::vector<std::string>{"started"});
}

const StallCase kStalls[] = {
    {"AShortStallKeepsTheSound", 200ms},
    {"ALongerStallDropsItsTime", 350ms},
    {"AFrozenServerDropsTheRest", 3s},
};

INSTANTIATE_TEST_SUITE_P(Server, Stall, ::testing::ValuesIn(kStalls), testing::CaseName());

struct QueueCase {
  const char* name;
  std::chrono::milliseconds queue;  // granted by the server
  const char* second;               // the sound asked for over the first
};

std::ostream& operator<<(std::ostream& out, const QueueCase& c) {
  return out << c.name;
}

class Queue : public Stream, public ::testing::WithParamInterface<QueueCase> {};

// Whatever the queue the server keeps (a player's PULSE_LATENCY_MSEC), a
// sound over silence is heard at once; one over a sound still playing waits
// behind the queue, and is started only if it will still be heard in time,
// else skipped and never heard.
TEST_P(Queue, ASoundIsHeardInTimeOrSkipped) {
  fake_.granted = GetParam().queue;
  ASSERT_EQ(open(1500ms), Opened::Yes);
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
  click();  // over silence: at once, whatever the queue
  fake_.answerAll();
  EXPECT_EQ(logged().back(), "started");
  EXPECT_EQ(fake_.writes.back().seek, PA_SEEK_RELATIVE_ON_READ);
}

const QueueCase kQueues[] = {
    {"TheGamesQueue", kQueued, "started"},
    {"ATenthOfASecond", 100ms, "started"},
    {"ASecond", 1s, "skipped"},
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
}

struct OpenCase {
  const char* name;
  FakePulse::Server server;
  Opened opened;
  std::chrono::milliseconds took;  // of virtual time
};

std::ostream& operator<<(std::ostream& out, const OpenCase& c) {
  return out << c.name;
}

class Opening : public Stream, public ::testing::WithParamInterface<OpenCase> {};

// A server there opens the stream at once, at its output's rate; none there
// lets the next output try; one that does not answer is given up on after
// kServerAnswer, and tried again later.
TEST_P(Opening, AnswersAsTheServerDoes) {
  fake_.server = GetParam().server;
  fake_.rate = 44100;
  EXPECT_EQ(open(), GetParam().opened);
  EXPECT_EQ(now_ - kStart, GetParam().took);
  EXPECT_EQ(fake_.lockDepth, 0);
}

const OpenCase kOpenings[] = {
    {"ServerThere", FakePulse::Server::There, Opened::Yes, 0ms},
    {"NoServer", FakePulse::Server::Absent, Opened::NoServer, 0ms},
    {"FrozenServer", FakePulse::Server::Frozen, Opened::NoAnswer, kServerAnswer},
};

INSTANTIATE_TEST_SUITE_P(Server, Opening, ::testing::ValuesIn(kOpenings), testing::CaseName());

}  // namespace
}  // namespace trinero
