// command_line.h: what the program makes of its arguments, read before any
// window or display is opened, so that --help and --version work anywhere.
#pragma once

#include <QString>
#include <QStringList>

namespace trinero {

// What the arguments ask for: the game, or a text to print and an exit code.
struct CommandLine {
  bool play = true;
  QString text;  // printed instead of playing, ending in a newline
  bool toStandardError = false;
  int exitCode = 0;
  // Qt's own options that choose the window system, read by the display check.
  QString platform;  // -platform
  QString display;   // -display (X11)
};

// Exit code of an argument the game does not take, as the shell's own commands use it.
inline constexpr int kUsageError = 2;

// `arguments` as the program got them, its name first; Qt's own options are
// accepted and left for the application to act on.
CommandLine readCommandLine(const QStringList& arguments, const QString& version);

}  // namespace trinero
