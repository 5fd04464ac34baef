// first_frame_probe.h: for the start-up benchmark. When TRINERO_FIRST_FRAME is
// set, the program reports when its window first reached the screen and how
// much memory it held then, and quits. Otherwise it does nothing at all.
#pragma once

#include <QWidget>

namespace trinero {

// Call before the event loop starts, with the window that is about to show.
void watchFirstFrame(QWidget& window);

}  // namespace trinero
