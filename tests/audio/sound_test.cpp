// The window's hold on the audio thread with a recording output: the game's
// thread never waits, a sound asked for while the output opens plays once it
// is open unless that is too late, the sounds of one event start together and
// the sound log names each start; and OpenAL Soft's own device on its null
// driver.
#include <QtTest>
#include <chrono>
#include <thread>

#include "audio/audio_thread.h"
#include "audio/openal_library.h"
#include "audio/openal_output.h"
#include "audio/sound_output.h"
#include "audio/sound_player.h"
#include "fake_output.h"
#include "file_writers.h"
#include "sound_log_capture.h"

using trinero::AudioThread;
using trinero::SoundId;
using trinero::SoundOutput;
using trinero::SoundPlayer;
using trinero::SoundStart;
using trinero::testing::OutputRecord;
using trinero::testing::SoundLogCapture;
using Clock = std::chrono::steady_clock;

namespace {

// A sound file in a folder of its own.
struct SoundFile {
  explicit SoundFile(const QByteArray& bytes = trinero::testing::wave(16, 1, 8000, 8000)) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sound.wav"));
};

// A second of sound: long enough to be still playing when a busy machine
// looks.
trinero::WaveSound someSound() {
  trinero::WaveSound sound;
  sound.channels = 1;
  sound.sampleRate = 8000;
  sound.bitsPerSample = 16;
  sound.samples.assign(16000, 0);
  return sound;
}

QStringList started(const OutputRecord& record) {
  QStringList names;
  record.get([&](const OutputRecord& r) {
    for (const auto& [sounds, at] : r.starts) {
      for (const std::string& name : sounds) names << QString::fromStdString(name);
    }
    return 0;
  });
  return names;
}

const QRegularExpression kLine(QStringLiteral("^(\\S+) (started|skipped) ([0-9]+\\.[0-9]{6})$"));

}  // namespace

class SoundTest : public QObject {
  Q_OBJECT

 private slots:
  void soundAskedWhileTheOutputOpensPlaysOnceOpen();
  void soundTooLateForASlowOpeningIsSkipped();
  void windowsInTurnShareTheAudioThread();
  void soundLogShowsEachStart();
  void closedPlayerPlaysNothing();
  void outputsNewsWakesTheThread();
  void openAlDeviceStartsOrSkipsAndRests();
  void loadedLibraryNamesItsRelease();
};

// The first card's sound is asked for while the output still opens: the
// game's thread goes on at once, and the sound plays as soon as it is open.
void SoundTest::soundAskedWhileTheOutputOpensPlaysOnceOpen() {
  OutputRecord record;
  record.slowToOpen = true;
  const SoundLogCapture log;
  {
    AudioThread audio(trinero::testing::fakeOutputs(record));
    SoundOutput output(audio);
    const SoundId up = output.add(someSound(), "Mpr_turnup");
    output.play(up);  // starts the thread, which waits in the opening
    QTest::qWait(50);
    QCOMPARE(started(record), QStringList());
    record.open();
    QTRY_COMPARE(started(record), QStringList{"Mpr_turnup"});
    QTRY_COMPARE(log.messages().size(), 1);
    const QRegularExpressionMatch line = kLine.match(log.messages()[0]);
    QVERIFY2(line.hasMatch(), qPrintable(log.messages()[0]));
    QCOMPARE(line.captured(2), QStringLiteral("started"));
  }
}

// A sound the output could not start within kLateSound of the click is
// skipped, never heard late.
void SoundTest::soundTooLateForASlowOpeningIsSkipped() {
  OutputRecord record;
  record.slowToOpen = true;
  const SoundLogCapture log;
  AudioThread audio(trinero::testing::fakeOutputs(record));
  SoundOutput output(audio);
  const SoundId up = output.add(someSound(), "Mpr_turnup");
  output.play(up);
  std::this_thread::sleep_for(trinero::kLateSound + std::chrono::milliseconds(50));
  record.open();
  QTRY_COMPARE(log.messages().size(), 1);
  QVERIFY(log.messages()[0].startsWith(QStringLiteral("Mpr_turnup skipped ")));
  QCOMPARE(started(record), QStringList());
  output.play(up);  // the next one is on time
  QTRY_COMPARE(started(record), QStringList{"Mpr_turnup"});
}

// Windows made one after another share the one thread and output; a sound is
// never numbered twice, and the sounds of a window gone leave the output.
void SoundTest::windowsInTurnShareTheAudioThread() {
  OutputRecord record;
  AudioThread audio(trinero::testing::fakeOutputs(record));
  std::vector<SoundId> ids;
  for (int window = 0; window < 2; ++window) {
    SoundOutput output(audio);
    ids.push_back(output.add(someSound(), "Mpr_ok"));
    output.play(ids.back());
    QTRY_COMPARE(record.get([](const OutputRecord& r) { return r.held.size(); }), std::size_t{1});
  }
  QVERIFY(ids[0] != ids[1]);
  QTRY_VERIFY(record.get([](const OutputRecord& r) { return r.held.empty(); }));
  QCOMPARE(record.get([](const OutputRecord& r) { return r.opened; }), 1);
  QCOMPARE(started(record), (QStringList{"Mpr_ok", "Mpr_ok"}));
}

// The sound log names every sound that starts, once per start, and the
// sounds of one event with one moment; a sound asked for while the log is
// off is not in it.
void SoundTest::soundLogShowsEachStart() {
  OutputRecord record;
  AudioThread audio(trinero::testing::fakeOutputs(record));
  const SoundFile file;
  SoundOutput output(audio);
  SoundPlayer up("Mpr_turnup", file.path, output, nullptr);
  SoundPlayer ok("Mpr_ok", file.path, output, nullptr);
  QVERIFY(up.open().ok());
  QVERIFY(ok.open().ok());
  const SoundLogCapture log;
  {
    const SoundOutput::Together together(output);
    up.rewindAndPlay();
    ok.rewindAndPlay();
    up.rewindAndPlay();  // asked twice in one event, started once
    QTest::qWait(20);
    QCOMPARE(started(record), QStringList());  // held back until the event ends
  }
  up.rewindAndPlay();
  QTRY_COMPARE(log.messages().size(), 3);
  SoundLogCapture::turnOff();
  ok.rewindAndPlay();  // not logged
  QTRY_COMPARE(started(record).size(), 4);
  QCOMPARE(log.messages().size(), 3);

  QStringList names;
  QList<double> times;
  for (const QString& message : log.messages()) {
    const QRegularExpressionMatch match = kLine.match(message);
    QVERIFY2(match.hasMatch() && match.captured(2) == "started", qPrintable(message));
    names << match.captured(1);
    times << match.captured(3).toDouble();
  }
  QCOMPARE(names, (QStringList{"Mpr_turnup", "Mpr_ok", "Mpr_turnup"}));
  QCOMPARE(times[0], times[1]);
  QVERIFY(times[2] >= times[1]);
}

// A player whose file did not open plays nothing and asks nothing.
void SoundTest::closedPlayerPlaysNothing() {
  OutputRecord record;
  AudioThread audio(trinero::testing::fakeOutputs(record));
  SoundOutput output(audio);
  const SoundFile broken(QByteArray("not a wave"));
  SoundPlayer player("Mpr_ok", broken.path, output, nullptr);
  QVERIFY(!player.open().ok());
  QVERIFY(!player.isOpen());
  player.rewindAndPlay();
  QTest::qWait(50);
  QCOMPARE(record.get([](const OutputRecord& r) { return r.made; }), 0);  // not even started
}

// An output that is lost tells the thread, which opens another at once,
// without waiting for a sound or for time.
void SoundTest::outputsNewsWakesTheThread() {
  OutputRecord record;
  AudioThread audio(trinero::testing::fakeOutputs(record));
  audio.startOpening();
  QTRY_COMPARE(record.get([](const OutputRecord& r) { return r.opened; }), 1);
  const std::function<void()> changed = record.get([](const OutputRecord& r) { return r.changed; });
  record.set([](OutputRecord& r) { r.lost = 1; });
  changed();
  QTRY_COMPARE(record.get([](const OutputRecord& r) { return r.opened; }), 2);
}

// OpenAL Soft's own device (here its null driver): a sound on time starts, one
// asked too long ago is skipped, and a device closed while resting opens again
// for the next sound.
void SoundTest::openAlDeviceStartsOrSkipsAndRests() {
  const trinero::OpenAl* al = trinero::loadOpenAl(false);
  QVERIFY2(al, "OpenAL Soft is needed (libopenal1)");
  trinero::OpenAlOutput device(*al, {[] { return Clock::now(); }, {}});
  QVERIFY(device.open(trinero::kServerAnswer) == trinero::AudioOutput::Opened::Yes);
  QVERIFY(!device.lost());
  QVERIFY(device.hold(SoundId{0}, std::make_shared<const trinero::WaveSound>(someSound())));
  const SoundLogCapture log;
  const auto at = [](Clock::time_point asked) {
    SoundStart start;
    start.sounds.push_back({SoundId{0}, "Mpr_turnup"});
    start.asked = asked;
    start.logged = true;
    return start;
  };
  device.start(at(Clock::now()), Clock::now());
  QVERIFY(device.playing());
  device.start(at(Clock::now() - trinero::kLateSound - std::chrono::milliseconds(1)), Clock::now());
  device.rest();
  QVERIFY(!device.playing());
  QVERIFY(!device.lost());
  device.start(at(Clock::now()), Clock::now());
  QVERIFY(device.playing());
  QStringList what;
  for (const QString& message : log.messages()) what << kLine.match(message).captured(2);
  QCOMPARE(what, (QStringList{"started", "skipped", "started"}));
  QTRY_VERIFY_WITH_TIMEOUT(!device.playing(), 10000);  // a second
}

// The player's drivers are read as the installed release reads them: its
// file, as Debian installs it, names that release.
void SoundTest::loadedLibraryNamesItsRelease() {
  const std::optional<trinero::OpenAlVersion> version = trinero::loadedOpenAlVersion();
  QVERIFY2(version, "the library's file names no release");
  QVERIFY(!(*version < trinero::OpenAlVersion{1, 19, 0}));
}

QTEST_GUILESS_MAIN(SoundTest)
#include "sound_test.moc"
