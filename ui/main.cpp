// main.cpp: the program entry: the application, its one window, the event loop.
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "audio/sound_output.h"
#include "files/game_name.h"
#include "ui/command_line.h"
#include "ui/display_check.h"
#include "ui/error_box.h"
#include "ui/form1.h"
#include "ui/reader_language.h"

int main(int argc, char** argv) {
  // --help and --version need no display, so the arguments come first.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const trinero::CommandLine line =
      trinero::readCommandLine(arguments, QStringLiteral(TRINERO_VERSION));
  if (!line.play) {
    std::fputs(line.text.toLocal8Bit().constData(), line.toStandardError ? stderr : stdout);
    return line.exitCode;
  }
  if (const QString missing = trinero::displayMissing(line); !missing.isEmpty()) {
    std::fputs(missing.toLocal8Bit().constData(), stderr);
    return 1;
  }
  trinero::SoundOutput::prepareProcess();  // before any other thread runs
  trinero::DisplayWatch watch(line);
  trinero::GuardedApplication app(argc, argv, trinero::showErrorBox);
  watch.opened();
  // What a screen reader is told follows the player's language; the window does not.
  trinero::installReaderLanguage();
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8(trinero::kTitle));
  QGuiApplication::setDesktopFileName(QString::fromUtf8(trinero::kAppId));
  {
    // Read as the PNG it is: looking through the image format plugins for
    // another reader can follow the first frame, with the larger icons.
    QImageReader small(QStringLiteral(":/icons/trinero.png"), "png");  // 32 x 32
    small.setAutoDetectImageFormat(false);
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(small.read())));
  }

  trinero::SystemClock clock;
  trinero::TForm1 form(trinero::showErrorBox, clock);
  form.show();
  // Task bars and docks want larger icons; they can follow the first frame.
  QTimer::singleShot(0, &form, [] {
    QIcon icon = QGuiApplication::windowIcon();
    for (int size : {48, 64, 128, 256})
      icon.addFile(QStringLiteral(":/icons/trinero-%1.png").arg(size));
    QGuiApplication::setWindowIcon(icon);
  });
  QApplication::exec();
  return 0;
}
