// bitmap_fuzz.cpp: feeds any bytes to the card picture decoder. Beyond the
// sanitizers' checks: a picture is whole and every pixel of it was written
// from the file, or it is refused with nothing.
#include <cstdlib>

#include "ui/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const trinero::CardBitmap bitmap = trinero::decodeCardBitmap(data, size);
  if (bitmap.problem != trinero::BitmapProblem::None) {
    if (!bitmap.pixels.empty()) std::abort();
    return 0;
  }
  if (bitmap.pixels.size() != std::size_t{trinero::kPictureWidth} * trinero::kPictureHeight) {
    std::abort();
  }
  // The decoder starts from all zero; a pixel the file did not give stays
  // transparent black, which no decoded pixel is.
  for (std::uint32_t pixel : bitmap.pixels) {
    if (pixel >> 24 != 0xFF) std::abort();
  }
  return 0;
}
