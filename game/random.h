// random.h: the one random source of the game, shared in a single sequence by
// the deal and the computer player, re-seeded from the clock at every deal.
#pragma once

#include <cstdint>

namespace trinero {

class Random {
 public:
  // s = (v * 22695477 + 1) mod 2^32; the upper half of the state starts at 0.
  void seed(std::uint32_t v);

  // Advances the state and yields bits 62..32 of it: 0..2147483647.
  std::int32_t draw();

  // The next draw modulo n; n = 0 gives 0 and leaves the generator alone.
  std::int32_t below(std::int32_t n);

  bool operator==(const Random& other) const { return state_ == other.state_; }
  bool operator!=(const Random& other) const { return state_ != other.state_; }

 private:
  std::uint64_t state_ = 0;
};

}  // namespace trinero
