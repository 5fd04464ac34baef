// fake_clock.h: a wall clock that stands where a test or a benchmark puts it,
// at the known deal's second unless told otherwise.
#pragma once

#include <cstdint>

#include "game/table_operations.h"
#include "known_deal.h"

namespace trinero::testing {

class FixedClock : public SecondsClock {
 public:
  explicit FixedClock(std::int64_t start = kKnownDealSeconds) : seconds(start) {}
  std::int64_t now() override { return seconds; }
  std::int64_t seconds;
};

}  // namespace trinero::testing
