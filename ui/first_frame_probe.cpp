// first_frame_probe.cpp: reports the first painted frame and peak memory.
#include "ui/first_frame_probe.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace trinero {

namespace {

// Peak resident memory so far, from the kernel's own count.
long peakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  }
  return -1;
}

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget& window) : window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!seen_ && event->type() == QEvent::Paint && widget && widget->window() == &window_) {
      seen_ = true;
      // The frame reaches the screen when the paint of this round is flushed;
      // a zero timer runs right after that.
      QTimer::singleShot(0, this, [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "first-frame monotonic-ns %lld peak-rss-kb %ld\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                     peakResidentKb());
        QApplication::exit(0);
      });
    }
    return false;
  }

 private:
  QWidget& window_;
  bool seen_ = false;
};

}  // namespace

void watchFirstFrame(QWidget& window) {
  if (qEnvironmentVariableIsEmpty("TRINERO_FIRST_FRAME")) return;
  qApp->installEventFilter(new FirstPaint(window));
}

}  // namespace trinero
