// The window's parts with no window: what the error box says, of a damaged
// picture or sound file above all, the guard that keeps an error from breaking
// the game, the one-second timers, and the card controls' clicks.
#include <QSignalSpy>
#include <QtTest>

#include "audio/sound_output.h"
#include "audio/sound_player.h"
#include "file_places.h"
#include "file_writers.h"
#include "files/card_picture.h"
#include "ui/card_controls.h"
#include "ui/error_box.h"
#include "ui/file_words.h"
#include "ui/tick_timer.h"

using trinero::CardFace;
using trinero::CardPanel;
using trinero::testing::bitmap;
using trinero::testing::corpus;
using trinero::testing::patched;
using trinero::testing::Stand;
using trinero::testing::streamedWave;
using trinero::testing::testPicture;
using trinero::testing::wave;

namespace {

const QString kInvalid = QStringLiteral("ビットマップイメージが不正です");
const QString kWrongSize = QStringLiteral("イメージサイズが正しくありません");
const QString kPicture = QStringLiteral("date/pic/pic_2.bmp");
const QString kSound = QStringLiteral("date/se/ok.wav");

QStringList appReported;  // what the application's guard caught

class Throwing : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw trinero::PlatformError(QStringLiteral("壊れました"));
    return QObject::event(e);
  }
};

// A folder of its own, current while it lives, holding date/pic and date/se
// as the game finds them; the files are named as a player knows them.
class GameFolder {
 public:
  GameFolder() : previous_(QDir::currentPath()) {
    QDir().mkpath(folder_.filePath(QStringLiteral("date/pic")));
    QDir().mkpath(folder_.filePath(QStringLiteral("date/se")));
    QDir::setCurrent(folder_.path());
  }
  ~GameFolder() { QDir::setCurrent(previous_); }

  // Writes `bytes` at `path`, then makes the file `size` bytes long, sparse,
  // when `size` is not -1.
  bool write(const QString& path, const QByteArray& bytes, qint64 size = -1) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
    return size < 0 || file.resize(size);
  }

 private:
  QTemporaryDir folder_;
  QString previous_;
};

// The error box's text for the pair sound as it now lies in the folder: the
// player reads and checks it as at start-up.
QString pairSoundText() {
  trinero::SoundOutput output;
  trinero::SoundPlayer player("Mpr_ok", kSound, output, nullptr);
  const trinero::FileOutcome<trinero::WaveProblem> outcome = player.open();
  if (outcome.ok() || player.isOpen()) return QStringLiteral("(opened)");
  return trinero::soundProblemText(kSound, outcome);
}

// The same for card picture 2; nothing of a refused file is kept.
QString pictureText() {
  const trinero::CardPicture loaded = trinero::loadBitmap(kPicture);
  if (loaded.outcome.ok()) return QStringLiteral("(loaded)");
  if (!loaded.image.isNull()) return QStringLiteral("(an image kept)");
  return trinero::pictureProblemText(kPicture, loaded.outcome);
}

}  // namespace

Q_DECLARE_METATYPE(Stand)

class PartsTest : public QObject {
  Q_OBJECT

 private slots:
  void errorBoxText_data();
  void errorBoxText();
  void guardReportsAndGoesOn();
  void timerSwitchedOnWhileRunningKeepsItsPeriod();
  void cardClick_data();
  void cardClick();
  void damagedPicture_data();
  void damagedPicture();
  void damagedSound_data();
  void damagedSound();
  void onlyPlainFilesAreRead_data();
  void onlyPlainFilesAreRead();
  void tooLargeSound_data();
  void tooLargeSound();
};

void PartsTest::errorBoxText_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("japanese") << "イメージサイズが正しくありません"
                            << "イメージサイズが正しくありません.";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("full stop") << "done."
                             << "done.";
  QTest::newRow("letter") << "abc"
                          << "abc.";
  QTest::newRow("below full stop") << "what!"
                                   << "what!";
  QTest::newRow("slash sorts above") << "a/"
                                     << "a/.";
}

void PartsTest::errorBoxText() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(trinero::errorBoxText(message), shown);
}

void PartsTest::guardReportsAndGoesOn() {
  QStringList reported;
  const trinero::ErrorSink sink = [&](const QString& m) { reported << m; };
  trinero::guarded(sink, [] { throw std::runtime_error("plain"); });
  trinero::guarded(sink, [] { throw 42; });
  trinero::guarded(sink, [] {});
  QCOMPARE(reported, (QStringList{"plain", ""}));

  // The application's own guard catches what leaves an event, and the loop
  // goes on to the next one.
  auto* app = static_cast<trinero::GuardedApplication*>(QCoreApplication::instance());
  Throwing target;
  appReported.clear();
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  bool later = false;
  QTimer::singleShot(0, &target, [&] { later = true; });
  QTRY_VERIFY(later);
  QCOMPARE(appReported, QStringList{QStringLiteral("壊れました")});
  QEvent user(QEvent::User);
  QCOMPARE(app->notify(&target, &user), false);
}

void PartsTest::timerSwitchedOnWhileRunningKeepsItsPeriod() {
  trinero::TickTimer timer("Tmr_test", 1000, nullptr);
  QCOMPARE(timer.timerType(), Qt::PreciseTimer);
  timer.setEnabled(true);
  QTest::qSleep(30);
  const int before = timer.remainingTime();
  QVERIFY(before <= 970);
  timer.setEnabled(true);
  QVERIFY(timer.remainingTime() <= before);
  timer.setEnabled(false);
  QVERIFY(!timer.isActive());
}

void PartsTest::cardClick_data() {
  QTest::addColumn<bool>("onFace");
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<QPoint>("releasedAt");
  QTest::addColumn<bool>("locked");
  QTest::addColumn<bool>("clicked");
  const QPoint inside(10, 10), outside(120, 10);
  QTest::newRow("panel") << false << Qt::LeftButton << inside << false << true;
  QTest::newRow("face") << true << Qt::LeftButton << inside << false << true;
  QTest::newRow("panel, right button") << false << Qt::RightButton << inside << false << false;
  QTest::newRow("face, right button") << true << Qt::RightButton << inside << false << false;
  QTest::newRow("panel, released beside it")
      << false << Qt::LeftButton << outside << false << false;
  QTest::newRow("face, released beside it") << true << Qt::LeftButton << outside << false << false;
  QTest::newRow("locked panel") << false << Qt::LeftButton << inside << true << false;
  QTest::newRow("locked face") << true << Qt::LeftButton << inside << true << false;
}

// A card's panel and its face each report a click, pressed and released on
// them with the left button, as a click on the card's position.
void PartsTest::cardClick() {
  QFETCH(bool, onFace);
  QFETCH(Qt::MouseButton, button);
  QFETCH(QPoint, releasedAt);
  QFETCH(bool, locked);
  QFETCH(bool, clicked);
  QWidget table;
  table.resize(300, 200);
  CardPanel panel("Pnl_card_13", 13, {0, 0, 89, 105}, &table);
  CardFace face("Img_cpic_13", 13, {0, 0, 89, 105}, &panel);
  QSignalSpy panelClicks(&panel, &CardPanel::clicked);
  QSignalSpy faceClicks(&face, &CardFace::clicked);
  // A locked card has its panel and its face disabled.
  panel.setEnabled(!locked);
  face.setEnabled(!locked);
  QWidget* target = onFace ? static_cast<QWidget*>(&face) : &panel;
  QTest::mousePress(target, button, {}, QPoint(10, 10));
  QTest::mouseRelease(target, button, {}, releasedAt);
  QSignalSpy& clicks = onFace ? faceClicks : panelClicks;
  QSignalSpy& other = onFace ? panelClicks : faceClicks;
  QCOMPARE(clicks.count(), clicked ? 1 : 0);
  if (clicked) QCOMPARE(clicks.first().first().toInt(), 13);
  QCOMPARE(other.count(), 0);

  // A press by other means (a screen reader's) is taken only where the card
  // is not locked, as the mouse's.
  panelClicks.clear();
  panel.click();
  QCOMPARE(panelClicks.count(), locked ? 0 : 1);
}

void PartsTest::damagedPicture_data() {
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

void PartsTest::damagedPicture() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, error);
  GameFolder folder;
  QVERIFY(folder.write(kPicture, bytes));
  QCOMPARE(pictureText(), error);
}

void PartsTest::damagedSound_data() {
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

void PartsTest::damagedSound() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, problem);
  GameFolder folder;
  QVERIFY(folder.write(kSound, bytes));
  QCOMPARE(pairSoundText(),
           QStringLiteral("サウンド ファイル date/se/ok.wav を開けません: ") + problem);
}

void PartsTest::onlyPlainFilesAreRead_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<Stand>("stand");
  QTest::addColumn<QString>("error");
  const QString sound = QStringLiteral("サウンド ファイル date/se/ok.wav が見つかりません");
  const QString picture = QStringLiteral("ファイル date/pic/pic_2.bmp は開けません");
  QTest::newRow("sound: a folder") << kSound << Stand::Folder << sound;
  QTest::newRow("sound: a pipe") << kSound << Stand::Pipe << sound;
  QTest::newRow("sound: /dev/zero") << kSound << Stand::EndlessDevice << sound;
  QTest::newRow("picture: a folder") << kPicture << Stand::Folder << picture;
  QTest::newRow("picture: a pipe") << kPicture << Stand::Pipe << picture;
  QTest::newRow("picture: /dev/zero") << kPicture << Stand::EndlessDevice << picture;
}

// A device, a pipe or a folder in a file's place is refused without being
// read: start-up neither waits for a pipe's writer nor reads /dev/zero for ever.
void PartsTest::onlyPlainFilesAreRead() {
  QFETCH(QString, file);
  QFETCH(Stand, stand);
  QFETCH(QString, error);
  GameFolder folder;
  QVERIFY(trinero::testing::putInPlace(file, stand));
  QCOMPARE(file == kSound ? pairSoundText() : pictureText(), error);
}

void PartsTest::tooLargeSound_data() {
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<qint64>("fileSize");
  QTest::newRow("a terabyte") << wave(16, 1, 22050) << (qint64(1) << 40);  // sparse
  // Its data would run to the end of the file.
  QTest::newRow("written to a pipe, a byte too long")
      << streamedWave(1000) << qint64(trinero::kMaxSoundBytes + 1);
}

// A sound file longer than any effect is refused after reading just past
// the cap, however long it is.
void PartsTest::tooLargeSound() {
  QFETCH(QByteArray, head);
  QFETCH(qint64, fileSize);
  GameFolder folder;
  QVERIFY(folder.write(kSound, head, fileSize));
  QCOMPARE(pairSoundText(), QStringLiteral("サウンド ファイル date/se/ok.wav が大きすぎます"));
}

int main(int argc, char** argv) {
  trinero::GuardedApplication app(argc, argv, [](const QString& m) { appReported << m; });
  PartsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "parts_test.moc"
