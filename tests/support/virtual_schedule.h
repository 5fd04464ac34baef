// virtual_schedule.h: time that moves only when a test moves it: a clock and one-shot
// timers that fire in the order of their due times as the test advances the clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/schedule.h"

namespace trinero::testing {

class VirtualSchedule : public Schedule {
 public:
  Instant now() const override { return now_; }

  std::unique_ptr<OneShot> oneShot(std::function<void()> action) override {
    auto timer = std::make_shared<Timer>();
    timer->action = std::move(action);
    timers_.push_back(timer);
    return std::make_unique<Handle>(*this, timer);
  }

  // Fires every timer due within `by` from now, each at its own time, the earlier
  // due first and of equal dues the one started first; then the clock stands `by`
  // later. A timer started by one that fires is fired too when it falls due in time.
  void advance(std::chrono::milliseconds by) {
    const Instant end = now_ + by;
    for (;;) {
      std::shared_ptr<Timer> next;
      for (const std::weak_ptr<Timer>& entry : timers_) {
        const std::shared_ptr<Timer> timer = entry.lock();
        if (!timer || !timer->due || *timer->due > end) continue;
        if (!next || *timer->due < *next->due ||
            (*timer->due == *next->due && timer->order < next->order)) {
          next = timer;
        }
      }
      if (!next) break;
      now_ = *next->due;
      next->due.reset();
      next->action();
    }
    now_ = end;
  }

 private:
  struct Timer {
    std::optional<Instant> due;  // empty while stopped
    std::uint64_t order = 0;
    std::function<void()> action;
  };

  class Handle : public OneShot {
   public:
    Handle(VirtualSchedule& schedule, std::shared_ptr<Timer> timer)
        : schedule_(schedule), timer_(std::move(timer)) {}
    void start(std::chrono::milliseconds wait) override {
      timer_->due = schedule_.now_ + wait;
      timer_->order = schedule_.started_++;
    }
    void stop() override { timer_->due.reset(); }
    bool isActive() const override { return timer_->due.has_value(); }

   private:
    VirtualSchedule& schedule_;
    std::shared_ptr<Timer> timer_;
  };

  Instant now_{};
  std::uint64_t started_ = 0;
  std::vector<std::weak_ptr<Timer>> timers_;
};

}  // namespace trinero::testing
