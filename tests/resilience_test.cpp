// Damaged and unusual pictures and sounds, and rough play on the real window:
// the game reports what is wrong, loads nothing wrongly and never breaks.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QtTest>
#include <random>

#include "ui/card_controls.h"
#include "ui/error_box.h"
#include "ui/picture_list.h"
#include "ui/sound_player.h"
#include "window_fixture.h"

using trinero::PictureBox;
using trinero::TForm1;
using trinero::testing::child;
using trinero::testing::WindowInFolder;

namespace {

// Error texts are compared word for word, so these two must change together with the messages the
// program reports.
const QString kInvalid = QStringLiteral("ビットマップイメージが不正です");
const QString kWrongSize = QStringLiteral("イメージサイズが正しくありません");

// A card-sized test picture of a few flat colours, so that every bitmap
// variant, an 8-bit palette included, can hold it exactly.
QImage testPicture(QSize size = {89, 105}) {
  // A smaller size merely clips the rectangles, so the same drawing serves the wrong-size cases.
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(250, 240, 200));
  QPainter painter(&image);
  painter.fillRect(10, 10, 40, 30, QColor(200, 30, 40));
  painter.fillRect(30, 50, 50, 40, QColor(20, 90, 200));
  painter.fillRect(0, 0, 89, 3, Qt::black);  // marks the top, to catch a flipped picture
  return image;
}

// Writes a Windows bitmap of `bits` per pixel (8 with a palette, 24 or 32),
// bottom-up as usual or top-down.
QByteArray bitmap(const QImage& source, int bits, bool topDown = false) {
  const int w = source.width(), h = source.height();
  // Colours are listed in the order they are first met, and a pixel is later stored as its
  // position in this list. One byte holds that position, so a source may have at most 256 colours.
  QVector<QRgb> palette;
  if (bits == 8) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (!palette.contains(source.pixel(x, y))) palette << source.pixel(x, y);
      }
    }
  }
  // Bitmap rows are padded to a multiple of four bytes: 89 pixels at 24 bits are 267 bytes, which
  // gives (267 + 3) & ~3 = 268.
  const int stride = ((w * bits / 8) + 3) & ~3;
  const int paletteBytes = static_cast<int>(palette.size()) * 4;
  // The file header takes 14 bytes and the info header 40, then comes the palette. Four colours at
  // 8 bits put the pixels at 54 + 16 = 70.
  const int offset = 54 + paletteBytes;
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  s.writeRawData("BM", 2);
  s << quint32(offset + stride * h) << quint16(0) << quint16(0) << quint32(offset);
  // In this format a negative height says that the first stored row is the top one.
  s << quint32(40) << qint32(w) << qint32(topDown ? -h : h) << quint16(1) << quint16(bits)
    << quint32(0) << quint32(stride * h) << qint32(2835) << qint32(2835) << quint32(palette.size())
    << quint32(0);
  for (QRgb c : palette) s << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
  for (int row = 0; row < h; ++row) {
    // Bottom-up files start with the last row: with h = 105, row 0 is taken from y = 104.
    const int y = topDown ? row : h - 1 - row;
    QByteArray line;
    for (int x = 0; x < w; ++x) {
      const QRgb c = source.pixel(x, y);
      if (bits == 8) {
        line.append(char(palette.indexOf(c)));
      } else {
        // Pixels are stored blue first, then green and red; at 32 bits a fourth, unused byte
        // follows.
        line.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        if (bits == 32) line.append(char(0));
      }
    }
    // The padding must be real bytes, or each following row would start too early.
    line.resize(stride, '\0');
    s.writeRawData(line.constData(), static_cast<int>(line.size()));
  }
  return out;
}

// A bitmap header that claims w x h pixels, followed by only a little data.
QByteArray claimedBitmap(int w, int h) {
  // At 24 bits there is no palette, so the first 54 bytes are exactly the two headers.
  QByteArray header = bitmap(testPicture({2, 2}), 24).left(54);
  QDataStream s(&header, QIODevice::ReadWrite);
  s.setByteOrder(QDataStream::LittleEndian);
  // Width and height stand at bytes 18 and 22: 14 for the file header, then 4 for the info
  // header's own size. Only these are overwritten; the stored sizes remain those of the 2 x 2
  // picture.
  s.device()->seek(18);
  s << qint32(w) << qint32(h);
  return header + QByteArray(256, '\x7f');
}

// A WAVE file of plain PCM with `frames` frames of a soft tone.
QByteArray wave(int bits, int channels, int rate, int frames = 2000, qint64 claimedData = -1) {
  QByteArray data;
  for (int i = 0; i < frames; ++i) {
    const double v = 0.3 * std::sin(i * 0.1);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        // 8-bit PCM is unsigned with silence at 128, so a peak of 0.3 becomes 128 + 38 = 166.
        data.append(char(128 + int(v * 127)));
      } else {
        // 16-bit PCM is signed and stored low byte first; a peak of 0.3 becomes 9830.
        const qint16 sample = qint16(v * 32767);
        data.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
      }
    }
  }
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  // A block is one sample for every channel: 16-bit stereo takes 4 bytes, so 48000 Hz means 192000
  // bytes a second.
  const int block = channels * bits / 8;
  s.writeRawData("RIFF", 4);
  // The RIFF length leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36.
  s << quint32(36 + data.size());
  s.writeRawData("WAVEfmt ", 8);
  s << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * block)
    << quint16(block) << quint16(bits);
  s.writeRawData("data", 4);
  s << quint32(claimedData >= 0 ? claimedData : data.size());
  s.writeRawData(data.constData(), static_cast<int>(data.size()));
  return out;
}

// Returns an empty string when the sound opens, otherwise the error's message. An open() that
// returns normally but leaves the player closed also counts as a failure.
QString openSound(const QString& path) {
  trinero::SoundPlayer player("Mpr_test", path, nullptr);
  try {
    player.open();
  } catch (const trinero::PlatformError& e) {
    return e.message();
  }
  return player.isOpen() ? QString() : QStringLiteral("not open");
}

}  // namespace

// Qt Test runs each private slot as a test, once for every row that the slot of the same name
// ending in _data has added.
class ResilienceTest : public QObject {
  Q_OBJECT

 private slots:
  void damagedPicture_data();
  void damagedPicture();
  void pictureThatIsADirectory();
  void bitmapVariantsShowExactly_data();
  void bitmapVariantsShowExactly();
  void damagedSound_data();
  void damagedSound();
  void soundVariantsOpen_data();
  void soundVariantsOpen();
  void roughPlay_data();
  void roughPlay();
};

void ResilienceTest::damagedPicture_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("error");
  const QByteArray good = bitmap(testPicture(), 24);
  QTest::newRow("empty file") << QByteArray() << kInvalid;
  QTest::newRow("truncated header") << good.left(30) << kInvalid;
  // The header is whole here and the pixels are not: 54 + 28194 / 3 = 9452 of 28194 bytes remain.
  QTest::newRow("truncated pixels") << good.left(54 + good.size() / 3) << kInvalid;
  // Repeating the text gives 620 bytes, more than the headers need, so the content and not the
  // length has to be what is refused.
  QTest::newRow("not a bitmap") << QByteArray("GIF89a this is no bitmap at all").repeated(20)
                                << kInvalid;
  // The size error is expected although the pixels are missing too, so the dimensions must be
  // judged before the pixel data is read.
  QTest::newRow("claims 100000 x 100000") << claimedBitmap(100000, 100000) << kWrongSize;
  // These three miss 89 x 105 by a single pixel, narrower, shorter and wider, so a check that only
  // sets a minimum or a maximum would not pass.
  QTest::newRow("88 x 105") << bitmap(testPicture({88, 105}), 24) << kWrongSize;
  QTest::newRow("89 x 104") << bitmap(testPicture({89, 104}), 24) << kWrongSize;
  QTest::newRow("90 x 105") << bitmap(testPicture({90, 105}), 24) << kWrongSize;
}

void ResilienceTest::damagedPicture() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, error);
  WindowInFolder w({QStringLiteral("pic/pic_2.bmp")});
  // The bytes must be in place before open(), which is when the pictures are loaded and errors are
  // collected.
  w.write(QStringLiteral("date/pic/pic_2.bmp"), bytes);
  TForm1& form = w.open();
  QCOMPARE(w.errors, QStringList{error});
  // Pictures 0 and 1 stay loaded; nothing of the bad file is.
  QCOMPARE(child<trinero::PictureList>(form, "Iml_pic")->count(), 2);
  QCOMPARE(form.game().state().point[0], 0);
}

void ResilienceTest::pictureThatIsADirectory() {
  WindowInFolder w({QStringLiteral("pic/pic_0.bmp")});
  // A folder takes the picture's name, so the path exists but cannot be opened as a file. Being
  // picture 0, it leaves none loaded before it.
  QDir().mkpath(w.folder.filePath(QStringLiteral("date/pic/pic_0.bmp")));
  TForm1& form = w.open();
  QCOMPARE(w.errors, QStringList{QStringLiteral("ファイル date/pic/pic_0.bmp は開けません")});
  QCOMPARE(child<trinero::PictureList>(form, "Iml_pic")->count(), 0);
}

void ResilienceTest::bitmapVariantsShowExactly_data() {
  QTest::addColumn<int>("bits");
  QTest::addColumn<bool>("topDown");
  QTest::newRow("8-bit palette") << 8 << false;
  QTest::newRow("24-bit") << 24 << false;
  QTest::newRow("32-bit") << 32 << false;
  QTest::newRow("24-bit top-down") << 24 << true;
}

void ResilienceTest::bitmapVariantsShowExactly() {
  QFETCH(int, bits);
  QFETCH(bool, topDown);
  WindowInFolder w({QStringLiteral("pic/pic_6.bmp")});
  w.write(QStringLiteral("date/pic/pic_6.bmp"), bitmap(testPicture(), bits, topDown));
  TForm1& form = w.open();
  // A loading error would leave no dealt table to click, so it is reported here first.
  QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join(u'|')));
  // Card 7 holds picture 6 on the fixed clock's deal.
  QTest::mouseClick(child(form, "Pnl_card_7"), Qt::LeftButton, {}, QPoint(20, 20));
  // Comparing the whole image catches a wrong palette order, swapped colour bytes, misread row
  // padding and reversed rows alike.
  QCOMPARE(child<PictureBox>(form, "Img_cpic_7")->canvas(), testPicture());
}

void ResilienceTest::damagedSound_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("problem");
  const QByteArray good = wave(16, 1, 22050);
  QTest::newRow("empty") << QByteArray() << "WAVE 形式のサウンドではありません";
  // Thirty bytes are 12 for the RIFF start, 8 for the chunk header and only 10 of the 16 format
  // bytes.
  QTest::newRow("truncated header") << good.left(30) << "サウンドの形式情報が壊れています";
  // Half of the 4044 bytes leaves 1978 of the 4000 that the data chunk promises.
  QTest::newRow("truncated data") << good.left(good.size() / 2)
                                  << "サウンドのデータが途中で切れています";
  QTest::newRow("not RIFF") << QByteArray("ID3\x03 an mp3 perhaps").repeated(10)
                            << "WAVE 形式のサウンドではありません";
  QByteArray avi = good;
  // Bytes 8 to 11 hold the form type; the replacement has the same length, so the rest of the file
  // stays where it was.
  avi.replace(8, 4, "AVI ");
  QTest::newRow("RIFF but not WAVE") << avi << "WAVE 形式のサウンドではありません";
  QTest::newRow("huge data chunk")
      << wave(16, 1, 22050, 100, 0x7FFFFFF0) << "サウンドのデータが途中で切れています";
  QByteArray adpcm = good;
  // Byte 20 is the low byte of the format tag, after the 12-byte RIFF start and the 8-byte chunk
  // header.
  adpcm[20] = 2;  // a compressed format tag
  QTest::newRow("compressed") << adpcm << "再生できないサウンド形式です";
  // 36 bytes end exactly after a complete format chunk, so the data chunk is absent, not cut
  // short.
  QTest::newRow("no data") << good.left(44 - 8) << "サウンドのデータがありません";
}

void ResilienceTest::damagedSound() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, problem);
  WindowInFolder w({QStringLiteral("se/ok.wav")});
  w.write(QStringLiteral("date/se/ok.wav"), bytes);
  TForm1& form = w.open();
  // The count is checked first because the next check reads the first entry.
  QCOMPARE(w.errors.size(), 1);
  QCOMPARE(w.errors[0],
           QStringLiteral("サウンド ファイル date/se/ok.wav を開けません: ") + problem);
  // Start-up stopped at the sounds: no pictures, no deal.
  QCOMPARE(child<trinero::PictureList>(form, "Iml_pic")->count(), 0);
  // A deal would have set this label to the score, 0; the "10" is the text it has before any game.
  QCOMPARE(child<QLabel>(form, "Lbl_pnt_0")->text(), QStringLiteral("10"));
}

void ResilienceTest::soundVariantsOpen_data() {
  QTest::addColumn<int>("bits");
  QTest::addColumn<int>("channels");
  QTest::addColumn<int>("rate");
  QTest::newRow("8-bit mono 11025") << 8 << 1 << 11025;
  QTest::newRow("8-bit stereo 22050") << 8 << 2 << 22050;
  QTest::newRow("16-bit mono 44100") << 16 << 1 << 44100;
  QTest::newRow("16-bit stereo 48000") << 16 << 2 << 48000;
}

void ResilienceTest::soundVariantsOpen() {
  QFETCH(int, bits);
  QFETCH(int, channels);
  QFETCH(int, rate);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("variant.wav"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(wave(bits, channels, rate));
  // Closing writes out what is still buffered before the player opens the same file.
  file.close();
  QCOMPARE(openSound(path), QString());
  QVERIFY(openSound(folder.filePath(QStringLiteral("missing.wav")))
              .contains(QStringLiteral("見つかりません")));
  // A folder exists but cannot be read as a sound, so its message must differ from the one for a
  // missing file.
  QVERIFY(openSound(folder.path()).contains(QStringLiteral("読み込めません")));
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
  // The clock decides the deal, so it has to move before open() for each seed to get its own
  // table.
  w.clock.seconds += seed;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // The engine's output is fixed by the C++ standard and is reduced with % instead of a library
  // distribution, so a failing seed replays the same way everywhere.
  std::mt19937 events(static_cast<unsigned>(seed));
  auto* back = child<QTimer>(form, "Tmr_back");
  auto* cp = child<QTimer>(form, "Tmr_cp");
  QAction* modeMenu = child<QMenu>(form, "Mmn_mode")->menuAction();
  // The order matters: the final checks use the game's mode number, 0 to 3, as an index into this
  // list.
  const QStringList modeItems{"Mmn_2p", "Mmn_cp_1", "Mmn_cp_2", "Mmn_cp_3"};
  const auto card = [&](int p) { return child(form, QStringLiteral("Pnl_card_%1").arg(p)); };

  for (int step = 0; step < 400; ++step) {
    // Of 100 values, 30 give a burst, 10 a double click, 5 a new game, 10 a mode change, and the
    // other 45 go to a running timer.
    const int kind = int(events() % 100);
    if (kind < 30) {  // a burst of clicks within one frame
      // Six clicks can go past the second card of a try, so later ones must be ignored once a miss
      // has locked the table.
      for (int i = 0; i < 6; ++i)
        QTest::mouseClick(card(int(events() % 20)), Qt::LeftButton, {}, QPoint(30, 40));
    } else if (kind < 40) {
      QTest::mouseDClick(card(int(events() % 20)), Qt::LeftButton, {}, QPoint(30, 40));
    } else if (kind < 45) {
      child<QAction>(form, "Mmn_start")->trigger();
    } else if (kind < 55) {
      // A person cannot open a greyed menu, so its items are triggered only while it is enabled.
      if (modeMenu->isEnabled()) child<QAction>(form, modeItems[int(events() % 4)])->trigger();
    } else if (back->isActive() && (!cp->isActive() || events() % 2)) {
      // Calling the handler directly plays the timer's event at once, without waiting for real
      // seconds.
      form.Tmr_backTimer();
    } else if (cp->isActive()) {
      form.Tmr_cpTimer();
    }

    const trinero::GameState& s = form.game().state();
    int upInTry = 0;
    for (int p = 0; p < 20; ++p) {
      // Entries of up_card at or beyond up_count do not belong to the try, so the count is tested
      // before each one.
      const bool inTry =
          (s.up_count > 0 && s.up_card[0] == p) || (s.up_count > 1 && s.up_card[1] == p);
      const bool up = inTry || s.card_taken[p] == 1;
      QCOMPARE(!child(form, QStringLiteral("Img_cpic_%1").arg(p))->isHidden(), up);
      QCOMPARE(!child(form, QStringLiteral("Lbl_nbr_%1").arg(p))->isHidden(), up);
      // The reverse is not required: face-down cards are locked too during a miss or the
      // computer's turn.
      if (up) QVERIFY(!card(p)->isEnabled());
      if (!child(form, QStringLiteral("Img_cpic_%1").arg(p))->isHidden() && s.card_taken[p] == 0)
        ++upInTry;
    }
    // This count comes from the widgets, not from up_count, so a card left showing by mistake
    // would be noticed.
    QVERIFY(upInTry <= 2);
    QCOMPARE(child<QLabel>(form, "Lbl_pnt_0")->text(), QString::number(s.point[0]));
    QCOMPARE(child<QLabel>(form, "Lbl_pnt_1")->text(), QString::number(s.point[1]));
    // Greyed for the computer's whole turn, its last second included.
    if (cp->isActive()) QVERIFY(!modeMenu->isEnabled());
    if (!cp->isActive() && !back->isActive()) QVERIFY(modeMenu->isEnabled());
    QVERIFY(!(back->isActive() && cp->isActive()));
    QVERIFY(child<QAction>(form, modeItems[s.mode])->isChecked());
    // During a turn-back or after the end the markers may show something else, such as the winner,
    // so they are compared with the turn only outside those times.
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
