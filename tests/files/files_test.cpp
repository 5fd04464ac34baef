// The game's own files with no window: where date/ is found, reading a file
// whole and only when it is a plain file, and the card pictures read from it.
#include <QtTest>

#include "file_places.h"
#include "file_writers.h"
#include "files/data_folder.h"
#include "files/game_file.h"
#include "files/card_picture.h"

using trinero::FileStatus;
using trinero::testing::BitmapLayout;
using trinero::testing::Stand;

Q_DECLARE_METATYPE(BitmapLayout)
Q_DECLARE_METATYPE(FileStatus)
Q_DECLARE_METATYPE(Stand)

class FilesTest : public QObject {
  Q_OBJECT

 private slots:
  void dataFolderChoice_data();
  void dataFolderChoice();
  void plainFileRead_data();
  void plainFileRead();
  void notAPlainFile_data();
  void notAPlainFile();
  void bitmapLayoutsReadExactly_data();
  void bitmapLayoutsReadExactly();
};

// Where date/ is read from, on an installed layout in a temporary folder: the
// program in <prefix>/games, the data beside it as an install puts it.
void FilesTest::dataFolderChoice_data() {
  // What the current folder's "date" holds: "none", a plain "file", an "empty"
  // folder, an "unrelated" folder with one text file, or the game's "se" or
  // "pic" folder alone; a "se file" is a plain file named se.
  QTest::addColumn<QString>("current");
  QTest::addColumn<bool>("installed");  // whether the installed folder holds date/
  QTest::addColumn<bool>("readsInstalled");
  QTest::newRow("current folder's date/ wins") << "se" << true << false;
  QTest::newRow("pictures alone are the game's too") << "pic" << true << false;
  QTest::newRow("current folder's date/ alone") << "se" << false << false;
  QTest::newRow("no date/ here: the installed one") << "none" << true << true;
  QTest::newRow("a file named date is no folder") << "file" << true << true;
  QTest::newRow("an empty date/ is not the game's") << "empty" << true << true;
  QTest::newRow("an unrelated date/ is not the game's") << "unrelated" << true << true;
  QTest::newRow("a file named se is no layout") << "se file" << true << true;
  QTest::newRow("neither: plain relative paths") << "none" << false << false;
  QTest::newRow("unrelated date/, nothing installed") << "unrelated" << false << false;
}

void FilesTest::dataFolderChoice() {
  QFETCH(QString, current);
  QFETCH(bool, installed);
  QFETCH(bool, readsInstalled);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString here = root.filePath(QStringLiteral("here"));
  const QString program = root.filePath(QStringLiteral("prefix/games"));
  const QString data = QDir::cleanPath(program + u'/' + trinero::installedDataFromProgram());
  QVERIFY(QDir().mkpath(here) && QDir().mkpath(program));
  QVERIFY(data.startsWith(root.path() + u'/') && data != program);
  const QDir date(QDir(here).filePath(QStringLiteral("date")));
  const auto makeFile = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("notes\n") == 6;
  };
  if (current == QLatin1String("file")) QVERIFY(makeFile(date.path()));
  if (current != QLatin1String("none") && current != QLatin1String("file"))
    QVERIFY(QDir().mkpath(date.path()));
  if (current == QLatin1String("unrelated")) QVERIFY(makeFile(date.filePath("notes.txt")));
  if (current == QLatin1String("se file")) QVERIFY(makeFile(date.filePath("se")));
  if (current == QLatin1String("se") || current == QLatin1String("pic"))
    QVERIFY(date.mkdir(current));
  if (installed) QVERIFY(QDir().mkpath(data + QStringLiteral("/date/se")));

  QCOMPARE(trinero::dataFolder(here, program), readsInstalled ? data : QString());
}

void FilesTest::plainFileRead_data() {
  QTest::addColumn<qint64>("size");
  QTest::addColumn<FileStatus>("status");
  constexpr qint64 kCap = 1000;
  QTest::newRow("empty") << qint64(0) << FileStatus::Read;
  QTest::newRow("exactly the cap") << kCap << FileStatus::Read;
  QTest::newRow("a byte past the cap") << kCap + 1 << FileStatus::TooLarge;
  QTest::newRow("a terabyte") << (qint64(1) << 40) << FileStatus::TooLarge;  // sparse
}

// A plain file is read whole up to the cap, and refused past it however long
// it is; nothing of a refused file is handed on.
void FilesTest::plainFileRead() {
  QFETCH(qint64, size);
  QFETCH(FileStatus, status);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("file"));
  QByteArray bytes(int(qMin<qint64>(size, 4096)), '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(file.resize(size));
  }
  const trinero::GameFile read = trinero::readGameFile(path, 1000);
  QCOMPARE(read.status, status);
  QCOMPARE(read.bytes, status == FileStatus::Read ? bytes : QByteArray());
}

void FilesTest::notAPlainFile_data() {
  QTest::addColumn<Stand>("stand");
  QTest::newRow("a folder") << Stand::Folder;
  QTest::newRow("a pipe") << Stand::Pipe;
  QTest::newRow("/dev/zero") << Stand::EndlessDevice;
}

// A device, a pipe or a folder in a file's place is refused without being
// read: neither waiting for a pipe's writer nor reading /dev/zero for ever.
// A card picture there is refused the same way.
void FilesTest::notAPlainFile() {
  QFETCH(Stand, stand);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("pic_2.bmp"));
  QVERIFY(trinero::testing::putInPlace(path, stand));
  const trinero::GameFile read = trinero::readGameFile(path, 1000);
  QCOMPARE(read.status, FileStatus::NotAFile);
  QVERIFY(read.bytes.isEmpty());
  const trinero::CardPicture picture = trinero::loadBitmap(path);
  QCOMPARE(picture.outcome.file, FileStatus::NotAFile);
  QVERIFY(picture.image.isNull());
}

void FilesTest::bitmapLayoutsReadExactly_data() {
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

// Every layout a card picture may be saved in loads as exactly the picture
// saved, the image the card's face then shows.
void FilesTest::bitmapLayoutsReadExactly() {
  QFETCH(BitmapLayout, layout);
  QFETCH(bool, twoColours);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("pic_6.bmp"));
  const QImage picture = trinero::testing::testPicture({89, 105}, twoColours);
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = trinero::testing::bitmap(picture, layout);
    QCOMPARE(file.write(bytes), bytes.size());
  }
  const trinero::CardPicture loaded = trinero::loadBitmap(path);
  QVERIFY(loaded.outcome.ok());
  QCOMPARE(loaded.image, picture);
}

QTEST_GUILESS_MAIN(FilesTest)
#include "files_test.moc"
