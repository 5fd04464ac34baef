// Damaged and unusual pictures and sounds, and rough play on the real window:
// the game reports what is wrong, shows and plays only what it checked, and
// never breaks.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>
#include <random>

#include "audio/sound_player.h"
#include "file_places.h"
#include "file_writers.h"
#include "files/picture_list.h"
#include "formats/wave_file.h"
#include "window_fixture.h"

using trinero::TForm1;
using trinero::testing::bitmap;
using trinero::testing::child;
using trinero::testing::corpus;
using trinero::testing::patched;
using trinero::testing::streamed;
using trinero::testing::testPicture;
using trinero::testing::wave;
using trinero::testing::WindowInFolder;

class ResilienceTest : public QObject {
  Q_OBJECT

 private slots:
  void damagedFileStopsStartUp_data();
  void damagedFileStopsStartUp();
  void playableSoundReachesTheDevice_data();
  void playableSoundReachesTheDevice();
  void soundPlayedAgainStartsFromItsBeginning();
  void soundLogShowsEachStart();
  void restingDeviceWakesForTheNextSound();
  void roughPlay_data();
  void roughPlay();
};

void ResilienceTest::damagedFileStopsStartUp_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("error");
  QTest::addColumn<int>("pictures");  // loaded before start-up stopped
  QTest::newRow("picture 2 not a bitmap")
      << "pic/pic_2.bmp" << QByteArray("GIF89a this is no bitmap at all").repeated(20)
      << QStringLiteral("ビットマップイメージが不正です") << 2;
  QTest::newRow("picture 2 of the wrong size")
      << "pic/pic_2.bmp" << bitmap(testPicture({88, 105}))
      << QStringLiteral("イメージサイズが正しくありません") << 2;
  QTest::newRow("pair sound not RIFF")
      << "se/ok.wav" << QByteArray("ID3\x03 an mp3 perhaps").repeated(10)
      << QStringLiteral(
             "サウンド ファイル date/se/ok.wav を開けません: WAVE 形式のサウンドではありません")
      << 0;
}

// The window tells the player what is wrong with a damaged file and stops its
// start-up there: pictures before it stay loaded, nothing of the bad file is,
// and no game is dealt.
void ResilienceTest::damagedFileStopsStartUp() {
  QFETCH(QString, file);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, error);
  QFETCH(int, pictures);
  WindowInFolder w({file});
  w.write(QStringLiteral("date/") + file, bytes);
  TForm1& form = w.open();
  QCOMPARE(w.errors, QStringList{error});
  QCOMPARE(child<trinero::PictureList>(form, "Iml_pic")->count(), pictures);
  QCOMPARE(form.game().state().point[0], 0);
  QCOMPARE(child<QLabel>(form, "Lbl_pnt_0")->text(), QStringLiteral("10"));
}

void ResilienceTest::playableSoundReachesTheDevice_data() {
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
      << streamed(trinero::kMaxSoundBytes) << int(trinero::kMaxSoundBytes - 44);
}

void ResilienceTest::playableSoundReachesTheDevice() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, sampleBytes);
  const trinero::WaveRead read = trinero::readWave(
      reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
  QVERIFY2(read.sound, qPrintable(QString::number(int(read.problem))));
  QCOMPARE(int(read.sound->samples.size()), sampleBytes);

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sound.wav"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  trinero::SoundOutput output;
  trinero::SoundPlayer player("Mpr_test", path, output, nullptr);
  QVERIFY(player.open().ok());
  // The checked bytes are what plays: the file is gone before the first sound.
  QVERIFY(QFile::remove(path));
  QTRY_VERIFY(player.isReady());
  QCOMPARE(player.loadedBytes(), sampleBytes);
}

// A sound played again while it still plays starts again from its beginning.
void ResilienceTest::soundPlayedAgainStartsFromItsBeginning() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("long.wav"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(wave(16, 1, 8000, 8000 * 5));  // five seconds
  file.close();
  trinero::SoundOutput output;
  trinero::SoundPlayer player("Mpr_test", path, output, nullptr);
  QVERIFY(player.open().ok());
  QTRY_VERIFY(player.isReady());
  player.rewindAndPlay();
  QTRY_VERIFY(player.playedFrames() > 800);  // a tenth of a second in
  const int before = player.playedFrames();
  player.rewindAndPlay();
  QVERIFY2(player.playedFrames() < before,
           qPrintable(QStringLiteral("%1 frames, then %2").arg(before).arg(player.playedFrames())));
}

// The sound log names every sound that starts, once per start, and the
// sounds of one event with one moment.
void ResilienceTest::soundLogShowsEachStart() {
  QTemporaryDir folder;
  QFile file(folder.filePath(QStringLiteral("long.wav")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(wave(16, 1, 8000, 8000 * 5));
  file.close();
  trinero::SoundOutput output;
  trinero::SoundPlayer up("Mpr_turnup", file.fileName(), output, nullptr);
  trinero::SoundPlayer ok("Mpr_ok", file.fileName(), output, nullptr);
  QVERIFY(up.open().ok());
  QVERIFY(ok.open().ok());
  QTRY_VERIFY(up.isReady() && ok.isReady());
  std::FILE* log = std::tmpfile();
  QVERIFY(log);
  output.logStartsTo(log);
  {
    const trinero::SoundOutput::Together together(output);
    up.rewindAndPlay();
    ok.rewindAndPlay();
    up.rewindAndPlay();  // asked twice in one event, started once
  }
  up.rewindAndPlay();
  output.logStartsTo(nullptr);
  ok.rewindAndPlay();  // not logged
  // Answered by the audio worker once it has handled every sound asked before.
  QVERIFY(ok.isReady());

  std::rewind(log);
  QByteArray text(4096, '\0');
  text.truncate(static_cast<int>(std::fread(text.data(), 1, text.size(), log)));
  std::fclose(log);
  const QRegularExpression line(QStringLiteral("^sound (\\S+) started ([0-9.]+)$"),
                                QRegularExpression::MultilineOption);
  QStringList names;
  QList<double> times;
  for (auto it = line.globalMatch(QString::fromUtf8(text)); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    names << match.captured(1);
    times << match.captured(2).toDouble();
  }
  QCOMPARE(names, (QStringList{"Mpr_turnup", "Mpr_ok", "Mpr_turnup"}));
  QCOMPARE(text.count('\n'), 3);
  QCOMPARE(times[0], times[1]);
  QVERIFY(times[2] >= times[1]);
}

// Once all is quiet the device rests; the next sound wakes it and plays from
// its beginning, and it does not rest while a sound still plays.
void ResilienceTest::restingDeviceWakesForTheNextSound() {
  QTemporaryDir folder;
  QFile file(folder.filePath(QStringLiteral("long.wav")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(wave(16, 1, 8000, 8000 * 5));  // five seconds
  file.close();
  trinero::SoundOutput output;
  trinero::SoundPlayer player("Mpr_test", file.fileName(), output, nullptr);
  QVERIFY(player.open().ok());
  QTRY_VERIFY(player.isReady());
  QTRY_VERIFY_WITH_TIMEOUT(output.resting(), 10000);
  player.rewindAndPlay();
  QVERIFY(!output.resting());
  QTRY_VERIFY(player.playedFrames() > 800);  // a tenth of a second in
  // Past the quiet time before a rest, the sound still plays on.
  QTest::qWait(2000);
  QVERIFY(!output.resting());
  const int before = player.playedFrames();
  QTRY_VERIFY(player.playedFrames() > before);
}

void ResilienceTest::roughPlay_data() {
  QTest::addColumn<int>("seed");
  for (int seed = 1; seed <= 12; ++seed)
    QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Bursts of clicks, double clicks, "スタート" and mode changes at any moment,
// ticks of whichever timer runs; after every step the window shows exactly
// what the rules hold.
void ResilienceTest::roughPlay() {
  QFETCH(int, seed);
  WindowInFolder w;
  w.clock.seconds += seed;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  std::mt19937 events(static_cast<unsigned>(seed));
  auto* back = child<QTimer>(form, "Tmr_back");
  auto* cp = child<QTimer>(form, "Tmr_cp");
  QAction* modeMenu = child<QMenu>(form, "Mmn_mode")->menuAction();
  const QStringList modeItems{"Mmn_2p", "Mmn_cp_1", "Mmn_cp_2", "Mmn_cp_3"};
  const auto card = [&](int p) { return child(form, QStringLiteral("Pnl_card_%1").arg(p)); };

  for (int step = 0; step < 400; ++step) {
    const int kind = int(events() % 100);
    if (kind < 30) {  // a burst of clicks within one frame
      for (int i = 0; i < 6; ++i)
        QTest::mouseClick(card(int(events() % 20)), Qt::LeftButton, {}, QPoint(30, 40));
    } else if (kind < 40) {
      QTest::mouseDClick(card(int(events() % 20)), Qt::LeftButton, {}, QPoint(30, 40));
    } else if (kind < 45) {
      child<QAction>(form, "Mmn_start")->trigger();
    } else if (kind < 55) {
      if (modeMenu->isEnabled()) child<QAction>(form, modeItems[int(events() % 4)])->trigger();
    } else if (back->isActive() && (!cp->isActive() || events() % 2)) {
      form.Tmr_backTimer();
    } else if (cp->isActive()) {
      form.Tmr_cpTimer();
    }

    const trinero::GameState& s = form.game().state();
    int upInTry = 0;
    for (int p = 0; p < 20; ++p) {
      const bool inTry =
          (s.up_count > 0 && s.up_card[0] == p) || (s.up_count > 1 && s.up_card[1] == p);
      const bool up = inTry || s.card_taken[p] == 1;
      QCOMPARE(!child(form, QStringLiteral("Img_cpic_%1").arg(p))->isHidden(), up);
      QCOMPARE(!child(form, QStringLiteral("Lbl_nbr_%1").arg(p))->isHidden(), up);
      if (up) QVERIFY(!card(p)->isEnabled());
      if (!child(form, QStringLiteral("Img_cpic_%1").arg(p))->isHidden() && s.card_taken[p] == 0)
        ++upInTry;
    }
    QVERIFY(upInTry <= 2);
    QCOMPARE(child<QLabel>(form, "Lbl_pnt_0")->text(), QString::number(s.point[0]));
    QCOMPARE(child<QLabel>(form, "Lbl_pnt_1")->text(), QString::number(s.point[1]));
    // Greyed for the computer's whole turn, its last second included.
    if (cp->isActive()) QVERIFY(!modeMenu->isEnabled());
    if (!cp->isActive() && !back->isActive()) QVERIFY(modeMenu->isEnabled());
    QVERIFY(!(back->isActive() && cp->isActive()));
    QVERIFY(child<QAction>(form, modeItems[s.mode])->isChecked());
    if (!back->isActive() && s.game_end == 0) {
      QCOMPARE(child<QLabel>(form, "Lbl_turn_0")->text(),
               s.turn == 0 ? QStringLiteral("●") : QString());
      QCOMPARE(child<QLabel>(form, "Lbl_turn_1")->text(),
               s.turn == 1 ? QStringLiteral("●") : QString());
    }
  }
  QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join(u'|')));
}

QTEST_MAIN(ResilienceTest)
#include "resilience_test.moc"
