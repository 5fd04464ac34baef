// schedule.h: the clock and the one-shot timers that the screen reader's announcer
// keeps its times by. The program runs them on the steady clock and Qt's timers; a
// test hands in virtual ones and moves time on itself.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace trinero {

using Instant = std::chrono::steady_clock::time_point;

class OneShot {
 public:
  virtual ~OneShot() = default;
  // Runs the action it was made with once, `wait` from now; starting it while it
  // runs starts the wait over.
  virtual void start(std::chrono::milliseconds wait) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

class Schedule {
 public:
  virtual ~Schedule() = default;
  virtual Instant now() const = 0;
  // A stopped timer that runs `action` when it is due. It runs on the thread that
  // made it, from its event loop.
  virtual std::unique_ptr<OneShot> oneShot(std::function<void()> action) = 0;
};

// The program's: the steady clock and Qt's timers.
class RealTime : public Schedule {
 public:
  Instant now() const override;
  std::unique_ptr<OneShot> oneShot(std::function<void()> action) override;
};

}  // namespace trinero
