// first_frame.h: work that waits until the window's first frame is on the screen,
// so that start-up does only what that frame needs.
#pragma once

#include <functional>

class QWidget;

namespace trinero {

// Runs `work` once, from the event loop, soon after `widget` is first painted;
// never if the widget goes first.
void afterFirstPaint(QWidget* widget, std::function<void()> work);

}  // namespace trinero
