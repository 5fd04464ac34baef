// random.cpp: the linear congruential generator behind every deal and every
// computer choice.
#include "game/random.h"

namespace trinero {

namespace {
constexpr std::uint64_t kSeedMultiplier = 22695477u;
constexpr std::uint64_t kMultiplier = (std::uint64_t{346} << 32) + 20021u;
}  // namespace

void Random::seed(std::uint32_t v) {
  state_ = (std::uint64_t{v} * kSeedMultiplier + 1u) & 0xFFFFFFFFu;
}

std::int32_t Random::draw() {
  state_ = state_ * kMultiplier + 1u;  // wraps mod 2^64 by unsigned arithmetic
  return static_cast<std::int32_t>((state_ >> 32) & 0x7FFFFFFFu);
}

std::int32_t Random::below(std::int32_t n) {
  if (n == 0) return 0;
  return draw() % n;
}

}  // namespace trinero
