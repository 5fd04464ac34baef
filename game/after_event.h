// after_event.h: in debug and sanitizer builds, checks the table's invariants
// when an event of the rules ends, and stops the program at the first break.
#pragma once

#ifdef TRINERO_CHECK_INVARIANTS
#include <cstdio>
#include <cstdlib>
#include <exception>
#endif

#include "game/game_table.h"

namespace trinero {

#ifdef TRINERO_CHECK_INVARIANTS
class AfterEvent {
 public:
  explicit AfterEvent(const GameTable& table)
      : table_(table), errors_(std::uncaught_exceptions()) {}
  ~AfterEvent() {
    // An error of the window stops an event half-way, as it should.
    if (std::uncaught_exceptions() > errors_) return;
    const std::string broken = table_.CheckInvariants();
    if (broken.empty()) return;
    std::fprintf(stderr, "trinero: the table is broken: %s\n", broken.c_str());
    std::abort();
  }
  AfterEvent(const AfterEvent&) = delete;
  AfterEvent& operator=(const AfterEvent&) = delete;

 private:
  const GameTable& table_;
  int errors_;
};
#else
class AfterEvent {
 public:
  explicit AfterEvent(const GameTable&) {}
};
#endif

}  // namespace trinero
