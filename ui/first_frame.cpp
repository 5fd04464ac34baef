// first_frame.cpp: a watch on a widget's first paint that posts the waiting work to
// the event loop, then goes.
#include "ui/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace trinero {

namespace {

class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget* widget, std::function<void()> work)
      : QObject(widget), widget_(widget), work_(std::move(work)) {
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) {
      widget_->removeEventFilter(this);
      // After the paint, not inside it: the frame goes to the screen first.
      QTimer::singleShot(0, widget_, std::move(work_));
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* const widget_;
  std::function<void()> work_;
};

}  // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> work) {
  new FirstPaintWatch(widget, std::move(work));
}

}  // namespace trinero
