// frame_time.h: frames of sound and the time they last, at a rate, for any
// length a stall of the sound server may bring (hours as well as steps).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace trinero {

// The frames that play in `length` at `rate`, rounded down; none for a
// length below zero. Whole seconds and their rest are counted apart, so no
// product leaves 64 bits.
inline std::size_t framesIn(std::chrono::nanoseconds length, unsigned rate) {
  if (length.count() <= 0) return 0;
  constexpr std::int64_t kPerSecond = 1000000000;
  const auto seconds = static_cast<std::uint64_t>(length.count() / kPerSecond);
  const auto rest = static_cast<std::uint64_t>(length.count() % kPerSecond);
  constexpr auto kMost = std::numeric_limits<std::size_t>::max();
  if (seconds > kMost / (rate ? rate : 1) - 1) return kMost;
  return static_cast<std::size_t>(seconds * rate + rest * rate / kPerSecond);
}

// How long `frames` play at `rate`.
inline std::chrono::nanoseconds framesTime(std::size_t frames, unsigned rate) {
  const auto seconds = static_cast<std::int64_t>(frames / rate);
  const auto rest = static_cast<std::int64_t>(frames % rate);
  return std::chrono::seconds(seconds) + std::chrono::nanoseconds(rest * 1000000000 / rate);
}

}  // namespace trinero
