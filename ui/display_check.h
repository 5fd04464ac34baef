// display_check.h: a plain line instead of Qt's abort when the game's window
// has no display to open on.
#pragma once

#include <QString>

#include "ui/command_line.h"

namespace trinero {

// The line to print when no display is named at all, or an empty string.
QString displayMissing(const CommandLine& line);

// Watches Qt open the window system: when that fails because no display named
// answers, says so in one line and ends the program with exit code 1; Qt's
// messages meanwhile are held back, and passed on once the display is open.
class DisplayWatch {
 public:
  explicit DisplayWatch(const CommandLine& line);
  ~DisplayWatch();
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;

  // The application is constructed: its display is open.
  void opened();

 private:
  bool watching_ = false;
};

}  // namespace trinero
