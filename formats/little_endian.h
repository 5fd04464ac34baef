// little_endian.h: the readers' little-endian fields, as pictures and sounds
// store every number. The caller has checked that the bytes are there.
#pragma once

#include <cstdint>

namespace trinero {

inline std::uint32_t littleU16(const std::uint8_t* b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8;
}

inline std::uint32_t littleU32(const std::uint8_t* b) {
  return littleU16(b) | littleU16(b + 2) << 16;
}

}  // namespace trinero
