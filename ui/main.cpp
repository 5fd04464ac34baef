// main.cpp: the program entry: the application, its one window, the event loop.
#include <QByteArray>
#include <QIcon>
#include <QTimer>
#include <cstdio>

#include "ui/error_box.h"
#include "ui/form1.h"

namespace {

// Qt aborts when it cannot reach a display; say why plainly instead.
bool displayMissing() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
         qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (displayMissing()) {
    std::fputs(
        "trinero: no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are "
        "not set)\n",
        stderr);
    return 1;
  }
  trinero::GuardedApplication app(argc, argv, trinero::showErrorBox);
  QGuiApplication::setApplicationDisplayName(QStringLiteral("トリネロ！神経衰弱"));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.trinero.Trinero"));
  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/trinero.png")));  // 32 x 32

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
