// schedule.cpp: real time for the announcer: the steady clock and a QTimer.
#include "ui/schedule.h"

#include <QTimer>
#include <utility>

namespace trinero {

namespace {

class QtOneShot : public OneShot {
 public:
  explicit QtOneShot(std::function<void()> action) : action_(std::move(action)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { action_(); });
  }
  void start(std::chrono::milliseconds wait) override { timer_.start(wait); }
  void stop() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }

 private:
  std::function<void()> action_;
  QTimer timer_;
};

}  // namespace

Instant RealTime::now() const {
  return std::chrono::steady_clock::now();
}

std::unique_ptr<OneShot> RealTime::oneShot(std::function<void()> action) {
  return std::make_unique<QtOneShot>(std::move(action));
}

}  // namespace trinero
