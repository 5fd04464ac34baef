// The game's audio output on OpenAL Soft's null device: what reaches the
// device, when it plays, the sound log, the device's rest, and the one audio
// runtime shared by every handle of the process.
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include "audio/sound_output.h"
#include "audio/sound_player.h"
#include "audio/sound_probe.h"
#include "file_places.h"
#include "file_writers.h"
#include "formats/wave_file.h"

using trinero::SoundOutput;
using trinero::SoundOutputProbe;
using trinero::SoundPlayer;
using trinero::testing::corpus;
using trinero::testing::patched;
using trinero::testing::wave;

namespace {

// A sound file in a folder of its own, five seconds long unless told.
struct SoundFile {
  explicit SoundFile(const QByteArray& bytes = wave(16, 1, 8000, 8000 * 5)) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sound.wav"));
};

// The sound log's messages while it lives, with the log turned on; they come
// from the audio worker's thread.
class SoundLogCapture {
 public:
  SoundLogCapture() {
    previous_ = qInstallMessageHandler(keep);
    QLoggingCategory::setFilterRules(QStringLiteral("trinero.sound.info=true"));
  }
  ~SoundLogCapture() {
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous_);
    const QMutexLocker lock(&mutex_);
    messages_.clear();
  }
  static void turnOff() {
    QLoggingCategory::setFilterRules(QStringLiteral("trinero.sound.info=false"));
  }
  QStringList messages() const {
    const QMutexLocker lock(&mutex_);
    return messages_;
  }

 private:
  static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (qstrcmp(context.category, "trinero.sound") != 0) {
      previous_(type, context, message);
      return;
    }
    const QMutexLocker lock(&mutex_);
    messages_ << message;
  }

  static inline QtMessageHandler previous_ = nullptr;
  static inline QMutex mutex_;
  static inline QStringList messages_;
};

}  // namespace

class SoundTest : public QObject {
  Q_OBJECT

 private slots:
  // First: the device of this test run opens here.
  void soundAskedBeforeTheDeviceOpensIsHeard();
  void outputsInTurnShareTheDevice();
  void playableSoundReachesTheDevice_data();
  void playableSoundReachesTheDevice();
  void soundPlayedAgainStartsFromItsBeginning();
  void soundLogShowsEachStart();
  void restingDeviceWakesForTheNextSound();
};

// The first card's sound is asked for while the device still opens: it waits
// and is heard, and the game's thread is told, on its own thread, that the
// device opened. Only a device that took longer to open than a sound may be
// late lets the sound be skipped.
void SoundTest::soundAskedBeforeTheDeviceOpensIsHeard() {
  const SoundFile file;
  SoundOutput output;
  QVERIFY2(!output.deviceOpen(), "the device opened before this test: it must run first");
  QList<QThread*> toldOn;
  connect(&output, &SoundOutput::deviceOpened, &output,
          [&toldOn] { toldOn << QThread::currentThread(); });
  SoundPlayer player("Mpr_turnup", file.path, output, nullptr);
  QVERIFY(player.open().ok());
  const auto asked = std::chrono::steady_clock::now();
  player.rewindAndPlay();  // starts the worker, which then opens the device
  // The game's thread hears of the device only through its event loop.
  QVERIFY(!output.deviceOpen());
  QTRY_VERIFY_WITH_TIMEOUT(output.deviceOpen(), 10000);
  QCOMPARE(toldOn, QList<QThread*>{QThread::currentThread()});
  if (!QTest::qWaitFor([&] { return SoundOutputProbe::playedFrames(player) > 0; }, 5000)) {
    QVERIFY2(SoundOutputProbe::deviceOpenedAt() - asked > trinero::kLateSound,
             "skipped though the device opened in time");
    QSKIP("the machine took too long to open the device: a sound that late is skipped");
  }
}

// Outputs made one after another play on the one device; the sounds of one
// gone leave the device with it.
void SoundTest::outputsInTurnShareTheDevice() {
  const SoundFile file;
  SoundOutput::Sound gone = -1;
  for (int turn = 0; turn < 2; ++turn) {
    SoundOutput output;
    SoundPlayer player("Mpr_turnup", file.path, output, nullptr);
    QVERIFY(player.open().ok());
    QVERIFY(SoundOutputProbe::sound(player) != gone);  // a sound is never numbered twice
    output.startOpening();
    QTRY_VERIFY_WITH_TIMEOUT(output.deviceOpen(), 10000);
    player.rewindAndPlay();
    QTRY_VERIFY2(SoundOutputProbe::playedFrames(player) > 0, qPrintable(QString::number(turn)));
    gone = SoundOutputProbe::sound(player);
  }
  QVERIFY(!SoundOutputProbe::ready(gone));
  QCOMPARE(SoundOutputProbe::loadedBytes(gone), -1);
}

void SoundTest::playableSoundReachesTheDevice_data() {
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

void SoundTest::playableSoundReachesTheDevice() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, sampleBytes);
  const trinero::WaveRead read = trinero::readWave(
      reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
  QVERIFY2(read.sound, qPrintable(QString::number(int(read.problem))));
  QCOMPARE(int(read.sound->samples.size()), sampleBytes);

  const SoundFile file(bytes);
  SoundOutput output;
  SoundPlayer player("Mpr_test", file.path, output, nullptr);
  QVERIFY(player.open().ok());
  // The checked bytes are what plays: the file is gone before the first sound.
  QVERIFY(QFile::remove(file.path));
  QTRY_VERIFY(SoundOutputProbe::ready(player));
  QCOMPARE(SoundOutputProbe::loadedBytes(player), sampleBytes);
}

// A sound played again while it still plays starts again from its beginning.
void SoundTest::soundPlayedAgainStartsFromItsBeginning() {
  const SoundFile file;
  SoundOutput output;
  SoundPlayer player("Mpr_test", file.path, output, nullptr);
  QVERIFY(player.open().ok());
  QTRY_VERIFY(SoundOutputProbe::ready(player));
  player.rewindAndPlay();
  QTRY_VERIFY(SoundOutputProbe::playedFrames(player) > 800);  // a tenth of a second in
  const int before = SoundOutputProbe::playedFrames(player);
  player.rewindAndPlay();
  const int after = SoundOutputProbe::playedFrames(player);
  QVERIFY2(after < before, qPrintable(QStringLiteral("%1 frames, then %2").arg(before).arg(after)));
}

// The sound log names every sound that starts, once per start, and the
// sounds of one event with one moment; a sound asked for while the log is
// off is not in it.
void SoundTest::soundLogShowsEachStart() {
  const SoundFile file;
  SoundOutput output;
  SoundPlayer up("Mpr_turnup", file.path, output, nullptr);
  SoundPlayer ok("Mpr_ok", file.path, output, nullptr);
  QVERIFY(up.open().ok());
  QVERIFY(ok.open().ok());
  QTRY_VERIFY(SoundOutputProbe::ready(up) && SoundOutputProbe::ready(ok));
  const SoundLogCapture log;
  {
    const SoundOutput::Together together(output);
    up.rewindAndPlay();
    ok.rewindAndPlay();
    up.rewindAndPlay();  // asked twice in one event, started once
  }
  up.rewindAndPlay();
  SoundLogCapture::turnOff();
  ok.rewindAndPlay();  // not logged
  // Answered by the audio worker once it has handled every sound asked before.
  QVERIFY(SoundOutputProbe::ready(ok));

  const QRegularExpression line(QStringLiteral("^(\\S+) started ([0-9]+\\.[0-9]{6})$"));
  QStringList names;
  QList<double> times;
  const QStringList messages = log.messages();
  for (const QString& message : messages) {
    const QRegularExpressionMatch match = line.match(message);
    QVERIFY2(match.hasMatch(), qPrintable(message));
    names << match.captured(1);
    times << match.captured(2).toDouble();
  }
  QCOMPARE(names, (QStringList{"Mpr_turnup", "Mpr_ok", "Mpr_turnup"}));
  QCOMPARE(times[0], times[1]);
  QVERIFY(times[2] >= times[1]);
}

// Once all is quiet the device rests; the next sound wakes it and plays from
// its beginning, and it does not rest while a sound still plays.
void SoundTest::restingDeviceWakesForTheNextSound() {
  const SoundFile file;
  SoundOutput output;
  SoundPlayer player("Mpr_test", file.path, output, nullptr);
  QVERIFY(player.open().ok());
  QTRY_VERIFY(SoundOutputProbe::ready(player));
  QTRY_VERIFY_WITH_TIMEOUT(SoundOutputProbe::resting(), 10000);
  player.rewindAndPlay();
  QVERIFY(!SoundOutputProbe::resting());
  QTRY_VERIFY(SoundOutputProbe::playedFrames(player) > 800);  // a tenth of a second in
  // Past the quiet time before a rest, the sound still plays on.
  QTest::qWait(2000);
  QVERIFY(!SoundOutputProbe::resting());
  const int before = SoundOutputProbe::playedFrames(player);
  QTRY_VERIFY(SoundOutputProbe::playedFrames(player) > before);
}

QTEST_GUILESS_MAIN(SoundTest)
#include "sound_test.moc"
