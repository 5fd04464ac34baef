// bitmap_file.h: reads a card picture from the bytes of a Windows bitmap.
// Standard C++ only, so that fuzzing drives it without a window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trinero {

inline constexpr int kPictureWidth = 89;  // every card picture is exactly this size
inline constexpr int kPictureHeight = 105;

enum class BitmapProblem {
  None,
  Invalid,    // not a bitmap we can read whole: bad headers, or pixels that run short
  WrongSize,  // a readable bitmap, but not 89 x 105
};

// Decodes a card picture into `pixels`: kPictureWidth * kPictureHeight values
// of 0xFFRRGGBB, row by row from the top. Every size and offset in the file is
// checked before it is used, the size first: a bitmap that claims to be huge is
// refused before anything else is read. Every pixel comes from the file; a
// bitmap whose pixel data ends early, or starts inside its own headers or
// palette, is refused, and so is an index past the palette. Reads uncompressed
// 1, 4, 8, 16, 24 and 32-bit bitmaps (bottom-up or top-down), bit fields, and
// 8 and 4-bit run-length compression, with the Windows headers, the old OS/2
// header (whose palette may be short) and the later 64-byte OS/2 header.
// When the answer is not None, `pixels` holds nothing of use.
BitmapProblem decodeCardBitmap(const std::uint8_t* data, std::size_t size, std::uint32_t* pixels);

}  // namespace trinero
