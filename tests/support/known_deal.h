// known_deal.h: the deal every test and benchmark plays on: the second the
// clock stands at, and the picture that second deals to each position. The
// end-to-end tests learn it from the facts program (trinero_facts.cpp).
#pragma once

#include <cstdint>

#include "game/table_constants.h"

namespace trinero::testing {

// 2001-09-09 01:46:40 UTC.
inline constexpr std::int64_t kKnownDealSeconds = 1000000000;
inline constexpr CardRow kKnownDeal = {9, 3, 8, 2, 9, 5, 1, 6, 1, 6, 2, 7, 8, 7, 0, 4, 4, 0, 5, 3};

}  // namespace trinero::testing
