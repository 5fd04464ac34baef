// bitmap_fuzz.cpp: feeds any bytes to the card picture decoder. Beyond the
// sanitizers' checks: a picture it accepts has every pixel written from the
// file.
#include <cstdlib>
#include <vector>

#include "formats/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Starts all zero: a pixel the file did not give stays transparent black,
  // which no decoded pixel is.
  std::vector<std::uint32_t> pixels(std::size_t{trinero::kPictureWidth} * trinero::kPictureHeight);
  if (trinero::decodeCardBitmap(data, size, pixels.data()) != trinero::BitmapProblem::None) {
    return 0;
  }
  for (std::uint32_t pixel : pixels) {
    if (pixel >> 24 != 0xFF) std::abort();
  }
  return 0;
}
