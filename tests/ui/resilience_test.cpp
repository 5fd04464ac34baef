// Damaged and unusual pictures and sounds, and rough play on the real window:
// the game reports what is wrong, shows only what it checked, and never
// breaks. What reaches the sound device is tested in tests/audio.
#include <sys/stat.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>
#include <random>

#include "audio/sound_player.h"
#include "file_writers.h"
#include "files/picture_list.h"
#include "ui/card_controls.h"
#include "ui/error_box.h"
#include "window_fixture.h"

using trinero::PictureBox;
using trinero::TForm1;
using trinero::testing::bitmap;
using trinero::testing::BitmapLayout;
using trinero::testing::child;
using trinero::testing::patched;
using trinero::testing::testPicture;
using trinero::testing::wave;
using trinero::testing::WindowInFolder;

namespace {

const QString kInvalid = QStringLiteral("ビットマップイメージが不正です");
const QString kWrongSize = QStringLiteral("イメージサイズが正しくありません");

// A file the readers were fuzzed into refusing or accepting; the corpus keeps them.
QByteArray corpus(const QString& name) {
  QFile file(QStringLiteral(TRINERO_CORPUS_DIR "/") + name);
  if (!file.open(QIODevice::ReadOnly)) qFatal("no corpus file %s", qPrintable(name));
  return file.readAll();
}

// What stands at a game file's place instead of a plain file.
enum class Stand { Folder, Pipe, EndlessDevice };

void putInPlace(const QString& path, Stand stand) {
  QFile::remove(path);
  switch (stand) {
    case Stand::Folder:
      QDir().mkpath(path);
      break;
    case Stand::Pipe:
      QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
      break;
    case Stand::EndlessDevice:
      QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
      break;
  }
}

}  // namespace

Q_DECLARE_METATYPE(Stand)
Q_DECLARE_METATYPE(BitmapLayout)

class ResilienceTest : public QObject {
  Q_OBJECT

 private slots:
  void damagedPicture_data();
  void damagedPicture();
  void bitmapLayoutsShowExactly_data();
  void bitmapLayoutsShowExactly();
  void damagedSound_data();
  void damagedSound();
  void onlyPlainFilesAreRead_data();
  void onlyPlainFilesAreRead();
  void tooLargeSound_data();
  void tooLargeSound();
  void roughPlay_data();
  void roughPlay();
};

void ResilienceTest::damagedPicture_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("error");
  const QByteArray good = bitmap(testPicture());
  QTest::newRow("empty file") << QByteArray() << kInvalid;
  QTest::newRow("truncated header") << good.left(30) << kInvalid;
  QTest::newRow("truncated pixels") << good.left(54 + good.size() / 3) << kInvalid;
  QTest::newRow("one byte short") << good.left(good.size() - 1) << kInvalid;
  QTest::newRow("not a bitmap") << QByteArray("GIF89a this is no bitmap at all").repeated(20)
                                << kInvalid;
  QTest::newRow("claims 100000 x 100000")
      << trinero::testing::claimedBitmap(100000, 100000) << kWrongSize;
  QTest::newRow("88 x 105") << bitmap(testPicture({88, 105})) << kWrongSize;
  QTest::newRow("89 x 104") << bitmap(testPicture({89, 104})) << kWrongSize;
  QTest::newRow("90 x 105") << bitmap(testPicture({90, 105})) << kWrongSize;
  QTest::newRow("claims -2^31 rows") << patched(good, 22, 0x80000000u) << kWrongSize;
  QTest::newRow("two planes") << patched(good, 26, 2, 2) << kInvalid;
  QTest::newRow("JPEG inside") << patched(good, 30, 4) << kInvalid;
  QTest::newRow("pixels start inside the headers") << patched(good, 10, 40) << kInvalid;

  const QByteArray eight = bitmap(testPicture(), {8});  // four colours
  QTest::newRow("8-bit, pixels start inside the palette") << patched(eight, 10, 54 + 8) << kInvalid;
  QTest::newRow("8-bit, index beyond the palette") << patched(eight, 46, 3) << kInvalid;
  QTest::newRow("8-bit, palette larger than 256") << patched(eight, 46, 257) << kInvalid;
  const QByteArray rle = bitmap(testPicture(), {8, 40, 1});
  QTest::newRow("RLE8 without its end mark") << rle.left(rle.size() - 2) << kInvalid;
  QTest::newRow("RLE8 top-down") << patched(rle, 22, quint32(-105)) << kInvalid;
  QByteArray overlong = rle;
  const int pixelStart = quint8(rle[10]);
  // A first run of 93 pixels: one past the row's padding, which may take 92.
  overlong[pixelStart] = char(93);
  QTest::newRow("RLE8 run past the row") << overlong << kInvalid;
  QTest::newRow("bit field mask with a hole")
      << bitmap(testPicture(), {32, 40, 3, false, {0xF0F000u, 0x00000Fu, 0x0F0000u}}) << kInvalid;

  // Reproducers found by fuzzing the reader.
  QTest::newRow("stride overflow") << corpus("bitmap/bmp_ub_stride_overflow.bmp") << kWrongSize;
  QTest::newRow("stride overflow, fuzzer's input")
      << corpus("bitmap/bmp_ub_stride_overflow_fuzzer.bmp") << kInvalid;
  QTest::newRow("RLE8 with one run") << corpus("bitmap/bmp_rle8_truncated.bmp") << kInvalid;
  QTest::newRow("RLE8 cut in half") << corpus("bitmap/bmp_rle8_cut_half.bmp") << kInvalid;
  QTest::newRow("8-bit, offset 54 over its palette")
      << corpus("bitmap/bmp_pal8_offset54_short.bmp") << kInvalid;
  QTest::newRow("32-bit, offset 0") << corpus("bitmap/bmp_rgb32_offset0_short.bmp") << kInvalid;
}

void ResilienceTest::damagedPicture() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, error);
  WindowInFolder w({QStringLiteral("pic/pic_2.bmp")});
  w.write(QStringLiteral("date/pic/pic_2.bmp"), bytes);
  TForm1& form = w.open();
  QCOMPARE(w.errors, QStringList{error});
  // Pictures 0 and 1 stay loaded; nothing of the bad file is.
  QCOMPARE(child<trinero::PictureList>(form, "Iml_pic")->count(), 2);
  QCOMPARE(form.game().state().point[0], 0);
}

void ResilienceTest::bitmapLayoutsShowExactly_data() {
  QTest::addColumn<BitmapLayout>("layout");
  QTest::addColumn<bool>("twoColours");
  QTest::newRow("1-bit palette") << BitmapLayout{1} << true;
  QTest::newRow("4-bit palette") << BitmapLayout{4} << false;
  QTest::newRow("8-bit palette") << BitmapLayout{8} << false;
  QTest::newRow("16-bit 5-5-5") << BitmapLayout{16} << false;
  QTest::newRow("16-bit fields 5-6-5")
      << BitmapLayout{16, 40, 3, false, {0xF800u, 0x07E0u, 0x001Fu}} << false;
  QTest::newRow("24-bit") << BitmapLayout{24} << false;
  QTest::newRow("24-bit top-down") << BitmapLayout{24, 40, 0, true} << false;
  QTest::newRow("24-bit, old OS/2 header") << BitmapLayout{24, 12} << false;
  QTest::newRow("8-bit, old OS/2 header") << BitmapLayout{8, 12} << false;
  QTest::newRow("32-bit") << BitmapLayout{32} << false;
  QTest::newRow("32-bit fields, version 5 header")
      << BitmapLayout{32, 124, 3, false, {0x0000FF00u, 0x00FF0000u, 0xFF000000u}} << false;
  QTest::newRow("8-bit run-length") << BitmapLayout{8, 40, 1} << false;
  QTest::newRow("4-bit run-length") << BitmapLayout{4, 40, 2} << false;
}

void ResilienceTest::bitmapLayoutsShowExactly() {
  QFETCH(BitmapLayout, layout);
  QFETCH(bool, twoColours);
  WindowInFolder w({QStringLiteral("pic/pic_6.bmp")});
  const QImage picture = testPicture({89, 105}, twoColours);
  w.write(QStringLiteral("date/pic/pic_6.bmp"), bitmap(picture, layout));
  TForm1& form = w.open();
  QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join(u'|')));
  // Card 7 holds picture 6 on the fixed clock's deal.
  QTest::mouseClick(child(form, "Pnl_card_7"), Qt::LeftButton, {}, QPoint(20, 20));
  QCOMPARE(child<PictureBox>(form, "Img_cpic_7")->picture(), picture);
}

void ResilienceTest::damagedSound_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("problem");
  const QByteArray good = wave(16, 1, 22050);
  const char* const unplayable = "再生できないサウンド形式です";
  QTest::newRow("empty") << QByteArray() << "WAVE 形式のサウンドではありません";
  QTest::newRow("truncated header") << good.left(30) << "サウンドの形式情報が壊れています";
  QTest::newRow("truncated data") << good.left(good.size() / 2)
                                  << "サウンドのデータが途中で切れています";
  QTest::newRow("not RIFF") << QByteArray("ID3\x03 an mp3 perhaps").repeated(10)
                            << "WAVE 形式のサウンドではありません";
  QByteArray avi = good;
  avi.replace(8, 4, "AVI ");
  QTest::newRow("RIFF but not WAVE") << avi << "WAVE 形式のサウンドではありません";
  QTest::newRow("huge data chunk")
      << wave(16, 1, 22050, 100, 0x7FFFFFF0) << "サウンドのデータが途中で切れています";
  QTest::newRow("compressed") << patched(good, 20, 2, 2) << unplayable;
  QTest::newRow("block align of another layout") << patched(good, 32, 4, 2) << unplayable;
  QTest::newRow("no data") << good.left(44 - 8) << "サウンドのデータがありません";
  QTest::newRow("less than one frame")
      << patched(wave(16, 2, 22050, 0) + QByteArray(3, '\0'), 40, 3) << "サウンドのデータが空です";

  // Reproducers found by fuzzing the reader.
  QTest::newRow("24-bit") << corpus("wave/wav_24bit_whole_frames.wav") << unplayable;
  QTest::newRow("24-bit, not whole frames")
      << corpus("wave/wav_24bit_data_not_whole_frames.wav") << unplayable;
  QTest::newRow("extensible, not PCM") << corpus("wave/wav_extensible_bad_guid.wav") << unplayable;
  QTest::newRow("two formats") << corpus("wave/wav_two_fmt.wav")
                               << "サウンドの形式情報が二つあります";
  QTest::newRow("big-endian RIFX")
      << corpus("wave/wav_rifx_qt_segfault.wav") << "WAVE 形式のサウンドではありません";
}

void ResilienceTest::damagedSound() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, problem);
  WindowInFolder w({QStringLiteral("se/ok.wav")});
  w.write(QStringLiteral("date/se/ok.wav"), bytes);
  TForm1& form = w.open();
  QCOMPARE(w.errors.size(), 1);
  QCOMPARE(w.errors[0],
           QStringLiteral("サウンド ファイル date/se/ok.wav を開けません: ") + problem);
  // Start-up stopped at the sounds: no pictures, no deal.
  QCOMPARE(child<trinero::PictureList>(form, "Iml_pic")->count(), 0);
  QCOMPARE(child<QLabel>(form, "Lbl_pnt_0")->text(), QStringLiteral("10"));
}

void ResilienceTest::onlyPlainFilesAreRead_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<Stand>("stand");
  QTest::addColumn<QString>("error");
  const QString sound = QStringLiteral("サウンド ファイル date/se/ok.wav が見つかりません");
  const QString picture = QStringLiteral("ファイル date/pic/pic_2.bmp は開けません");
  QTest::newRow("sound: a folder") << "se/ok.wav" << Stand::Folder << sound;
  QTest::newRow("sound: a pipe") << "se/ok.wav" << Stand::Pipe << sound;
  QTest::newRow("sound: /dev/zero") << "se/ok.wav" << Stand::EndlessDevice << sound;
  QTest::newRow("picture: a folder") << "pic/pic_2.bmp" << Stand::Folder << picture;
  QTest::newRow("picture: a pipe") << "pic/pic_2.bmp" << Stand::Pipe << picture;
  QTest::newRow("picture: /dev/zero") << "pic/pic_2.bmp" << Stand::EndlessDevice << picture;
}

// A device, a pipe or a folder in a file's place is refused without being
// read: start-up neither waits for a pipe's writer nor reads /dev/zero for ever.
void ResilienceTest::onlyPlainFilesAreRead() {
  QFETCH(QString, file);
  QFETCH(Stand, stand);
  QFETCH(QString, error);
  WindowInFolder w;
  putInPlace(w.folder.filePath(QStringLiteral("date/") + file), stand);
  w.open();
  QCOMPARE(w.errors, QStringList{error});
}

void ResilienceTest::tooLargeSound_data() {
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<qint64>("fileSize");
  QTest::newRow("a terabyte") << wave(16, 1, 22050) << (qint64(1) << 40);  // sparse
  // Its data would run to the end of the file.
  QTest::newRow("written to a pipe, a byte too long")
      << trinero::testing::streamedWave(1000) << qint64(trinero::kMaxSoundBytes + 1);
}

// A sound file longer than any effect is refused after reading just past
// the cap, however long it is.
void ResilienceTest::tooLargeSound() {
  QFETCH(QByteArray, head);
  QFETCH(qint64, fileSize);
  WindowInFolder w;
  QFile file(w.folder.filePath(QStringLiteral("date/se/ok.wav")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(head);
  QVERIFY(file.resize(fileSize));
  file.close();
  w.open();
  QCOMPARE(w.errors,
           QStringList{QStringLiteral("サウンド ファイル date/se/ok.wav が大きすぎます")});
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
