// The game's mixer on OpenAL Soft's loopback device, whose frames the test
// takes itself: what is mixed is the sound as read, sample for sample, a sound
// started again starts from its beginning, and the sounds of one event start
// on the same sample. Where a sound ends or is cut, the library may fade it out
// rather than stop it dead (OpenAL Soft 1.24 does, 1.19 does not): a fade of
// what was playing is allowed there, and nothing else.
#include "audio/mixer.h"

#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/openal_library.h"
#include "file_places.h"
#include "file_writers.h"
#include "files/sound_file.h"
#include "formats/wave_file.h"

using trinero::Mixer;
using trinero::OpenAl;
using trinero::SoundId;
using trinero::WaveSound;

namespace {

WaveSound read(const QByteArray& bytes) {
  const trinero::WaveRead read = trinero::readWave(
      reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
  return read.sound ? *read.sound : WaveSound{};
}

// The sound's samples as the mixer sees them, -1 to 1, frame by frame.
std::vector<float> samples(const WaveSound& sound) {
  std::vector<float> out;
  if (sound.bitsPerSample == 16) {
    for (std::size_t i = 0; i + 1 < sound.samples.size(); i += 2) {
      const auto value = static_cast<std::int16_t>(sound.samples[i] | sound.samples[i + 1] << 8);
      out.push_back(value / 32768.0f);
    }
  } else {
    for (std::uint8_t value : sound.samples) out.push_back((value - 128) / 128.0f);
  }
  return out;
}

// A loopback device the test renders from, at a rate and with channels of its
// choosing, in floats.
class Loopback {
 public:
  Loopback(int rate, int channels) : al_(trinero::loadOpenAl(false)), channels_(channels) {
    if (!al_ || !al_->alcLoopbackOpenDeviceSOFT) return;
    device_ = al_->alcLoopbackOpenDeviceSOFT(nullptr);
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 channels == 2 ? ALC_STEREO_SOFT : ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 0};
    if (device_) mixer = Mixer::make(*al_, device_, attributes);
  }
  ~Loopback() {
    mixer.reset();
    if (device_) al_->alcCloseDevice(device_);
  }
  std::vector<float> render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames * channels_));
    mixer->render(out.data(), frames);
    return out;
  }

  std::unique_ptr<Mixer> mixer;

 private:
  const OpenAl* al_;
  ALCdevice* device_ = nullptr;
  int channels_;
};

// How far `mixed` is from `expected` at one gain, the gain fitted: 0 when the
// one is the other, louder or softer; a silent sound must be mixed silent.
double misfit(const std::vector<float>& mixed, const std::vector<float>& expected) {
  double dot = 0, energy = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    dot += double(mixed[i]) * expected[i];
    energy += double(expected[i]) * expected[i];
  }
  const double gain = energy > 0 ? dot / energy : 0;
  double worst = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    worst = std::max(worst, std::abs(mixed[i] - gain * expected[i]));
  }
  return energy == 0 || gain > 0.5 ? worst : 1.0;
}

bool silent(const std::vector<float>& mixed, std::size_t from) {
  for (std::size_t i = from; i < mixed.size(); ++i) {
    if (std::abs(mixed[i]) > 1e-6f) return false;
  }
  return true;
}

// How long the library may take to fade out a sound that ended: OpenAL Soft 1.24
// holds the last frame to the end of its mixing line, 1024 frames at most, then
// fades it over 64.
constexpr int kEndFade = 1024 + 64;
// How long a sound cut by its own start again may go on fading under it: 1.24
// fades it over 64 frames.
constexpr int kCutFade = 128;

// After the sound's last frame, which ends at `end`, only that frame is heard, at a
// gain that never rises, until silence: the library's fade-out, if it has one. A
// frame of anything else there, the file's leftover bytes or the sound again, is
// not such a fade.
bool fadesOut(const std::vector<float>& mixed, std::size_t end, int channels) {
  const std::size_t last = end - std::size_t(channels);
  std::size_t loudest = last;
  for (std::size_t c = last; c < end; ++c) {
    if (std::abs(mixed[c]) > std::abs(mixed[loudest])) loudest = c;
  }
  double gain = 1;
  for (std::size_t frame = end; frame < mixed.size(); frame += std::size_t(channels)) {
    const double now = mixed[loudest] != 0 ? mixed[frame + loudest - last] / mixed[loudest] : 0;
    if (now > gain + 1e-6 || now < -1e-6) return false;
    for (std::size_t c = 0; c < std::size_t(channels); ++c) {
      if (std::abs(mixed[frame + c] - now * mixed[last + c]) > 1e-5) return false;
    }
    gain = now;
  }
  return gain < 1e-6;
}

}  // namespace

class MixerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void mixesTheSoundAsRead_data();
  void mixesTheSoundAsRead();
  void soundStartedAgainStartsFromItsBeginning();
  void soundsOfOneEventStartOnTheSameSample();
  void droppedSoundIsNoLongerPlayed();
};

void MixerTest::initTestCase() {
  const Loopback loopback(48000, 2);
  QVERIFY2(loopback.mixer, "OpenAL Soft with its loopback device is needed (libopenal1)");
}

void MixerTest::mixesTheSoundAsRead_data() {
  using trinero::testing::corpus;
  using trinero::testing::patched;
  using trinero::testing::wave;
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("sampleBytes");  // what is played: whole frames only
  QTest::newRow("8-bit mono 11025") << wave(8, 1, 11025) << 2000;
  QTest::newRow("8-bit stereo 22050") << wave(8, 2, 22050) << 4000;
  QTest::newRow("16-bit mono 44100") << wave(16, 1, 44100) << 4000;
  QTest::newRow("16-bit stereo 48000") << wave(16, 2, 48000) << 8000;
  QByteArray partial = wave(16, 2, 8000, 3);
  partial.chop(1);
  QTest::newRow("last frame cut short") << patched(partial, 40, 11) << 8;

  // Reproducers found by fuzzing the reader: each is a playable sound.
  QTest::newRow("data not whole frames") << corpus("wave/wav_data_not_whole_frames.wav") << 2;
  QTest::newRow("extensible PCM") << corpus("wave/wav_extensible_pcm.wav") << 2;
  QTest::newRow("odd chunk before the format") << corpus("wave/wav_odd_chunk_before_fmt.wav") << 2;
  QTest::newRow("odd list after the format") << corpus("wave/wav_odd_list_after_fmt.wav") << 2;
  QTest::newRow("odd list, then junk") << corpus("wave/wav_hidden_data_4gib.wav") << 2;
  QTest::newRow("odd list, then junk, twice") << corpus("wave/wav_qt_findchunk_spin.wav") << 2;
  QTest::newRow("odd list, then an empty chunk") << corpus("wave/wav_qt_spin_min69.wav") << 2;
  QTest::newRow("the game's turn-up sound") << corpus("wave/turn_up.wav") << 3968;

  // Written by common tools.
  QTest::newRow("extensible, 12 valid bits in 16")
      << corpus("wave/wav_ext_16in16_valid12.wav") << 1554;
  QTest::newRow("written to a pipe") << corpus("wave/wav_sox_stdout_streamed.wav") << 2206;
  // Data to the end of the file, as long as a sound file may be.
  QTest::newRow("written to a pipe, as long as allowed")
      << trinero::testing::streamedWave(trinero::kMaxSoundBytes)
      << int(trinero::kMaxSoundBytes - 44);
}

// Mixed at the sound's own rate and channels, the frames are the sound's
// samples, in order, whole frames only, then silence.
void MixerTest::mixesTheSoundAsRead() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, sampleBytes);
  const WaveSound sound = read(bytes);
  QCOMPARE(int(sound.samples.size()), sampleBytes);
  Loopback loopback(sound.sampleRate, sound.channels);
  QVERIFY(loopback.mixer);
  QVERIFY(loopback.mixer->hold(SoundId{0}, sound));
  QCOMPARE(loopback.mixer->startTogether({SoundId{0}}), std::vector<SoundId>{SoundId{0}});
  const std::vector<float> expected = samples(sound);
  const int frames = int(expected.size()) / sound.channels;
  const std::vector<float> mixed = loopback.render(frames + kEndFade + 64);
  QVERIFY2(misfit(mixed, expected) < 2e-4, qPrintable(QString::number(misfit(mixed, expected))));
  QVERIFY2(fadesOut(mixed, expected.size(), sound.channels), "more than the sound was heard");
  QVERIFY(!loopback.mixer->playing());
}

// A sound started again while it still plays starts from its beginning. What was
// playing may fade out under it for a few frames, never louder than the sound
// itself; from then on the beginning alone is heard.
void MixerTest::soundStartedAgainStartsFromItsBeginning() {
  const WaveSound sound = read(trinero::testing::wave(16, 1, 48000, 4800));
  Loopback loopback(48000, 1);
  QVERIFY(loopback.mixer->hold(SoundId{3}, sound));
  loopback.mixer->startTogether({SoundId{3}});
  const std::vector<float> first = loopback.render(1000);
  QVERIFY(loopback.mixer->playing());
  loopback.mixer->startTogether({SoundId{3}});
  const std::vector<float> again = loopback.render(1000);
  const std::vector<float> expected = samples(sound);
  const std::vector<float> beginning(expected.begin(), expected.begin() + 1000);
  QVERIFY(misfit(first, beginning) < 2e-4);
  const std::vector<float> afterFade(again.begin() + kCutFade, again.end());
  QVERIFY2(misfit(afterFade, {beginning.begin() + kCutFade, beginning.end()}) < 2e-4,
           "not started from the beginning");
  const float loudest =
      std::abs(*std::max_element(expected.begin(), expected.end(),
                                 [](float a, float b) { return std::abs(a) < std::abs(b); }));
  for (int i = 0; i < kCutFade; ++i) {
    QVERIFY2(std::abs(again[i] - beginning[i]) <= loudest + 1e-5,
             qPrintable(QStringLiteral("frame %1 is louder than a fade of the sound").arg(i)));
  }
}

// The pair's sound starts on the same sample as its card's turn-up sound.
void MixerTest::soundsOfOneEventStartOnTheSameSample() {
  const WaveSound up = read(trinero::testing::wave(16, 1, 48000, 2000));
  WaveSound ok = up;
  for (std::size_t i = 0; i + 1 < ok.samples.size(); i += 2) {  // another sound: halved
    const auto value = static_cast<std::int16_t>(ok.samples[i] | ok.samples[i + 1] << 8);
    const auto half = static_cast<std::uint16_t>(value / 2);
    ok.samples[i] = std::uint8_t(half & 0xff);
    ok.samples[i + 1] = std::uint8_t(half >> 8);
  }
  Loopback loopback(48000, 1);
  QVERIFY(loopback.mixer->hold(SoundId{0}, up));
  QVERIFY(loopback.mixer->hold(SoundId{1}, ok));
  loopback.render(100);
  loopback.mixer->startTogether({SoundId{0}, SoundId{1}});
  const std::vector<float> mixed = loopback.render(2000);
  std::vector<float> expected = samples(up);
  const std::vector<float> other = samples(ok);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] += other[i];
  QVERIFY2(misfit(mixed, expected) < 4e-4, "the two sounds did not start on one sample");
}

void MixerTest::droppedSoundIsNoLongerPlayed() {
  Loopback loopback(48000, 1);
  QVERIFY(loopback.mixer->hold(SoundId{7}, read(trinero::testing::wave(16, 1, 48000))));
  QVERIFY(loopback.mixer->holds(SoundId{7}));
  loopback.mixer->drop(SoundId{7});
  QVERIFY(!loopback.mixer->holds(SoundId{7}));
  QVERIFY(loopback.mixer->startTogether({SoundId{7}}).empty());
  QVERIFY(silent(loopback.render(500), 0));
  QVERIFY(!loopback.mixer->playing());
}

QTEST_GUILESS_MAIN(MixerTest)
#include "mixer_test.moc"
