// bitmap_file.cpp: a small Windows bitmap decoder for the card pictures. It
// never reads a byte it has not bounds-checked and never leaves a pixel that
// the file did not give.
#include "formats/bitmap_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "formats/little_endian.h"

namespace trinero {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kCoreHeader = 12;  // the old OS/2 header with 16-bit sizes
constexpr std::size_t kInfoHeader = 40;
// The later OS/2 header: its run-length kinds are the same, its kind 3 is no bit fields.
constexpr std::size_t kOs2Header = 64;
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

// The bytes of the file, read only through bounds-checked accessors.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t size() const { return size_; }
  bool has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
  std::uint8_t u8(std::size_t at) const { return data_[at]; }
  std::uint32_t u16(std::size_t at) const { return littleU16(data_ + at); }
  std::uint32_t u32(std::size_t at) const { return littleU32(data_ + at); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// One colour channel of a bit-field pixel: where it lies and how wide it is.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  static std::optional<Channel> of(std::uint32_t mask) {
    if (mask == 0) return std::nullopt;
    Channel c;
    c.mask = mask;
    while ((mask & 1u) == 0) {
      mask >>= 1;
      ++c.shift;
    }
    while ((mask & 1u) != 0) {
      mask >>= 1;
      ++c.bits;
    }
    if (mask != 0) return std::nullopt;  // a mask with a hole in it
    return c;
  }

  std::uint32_t to8(std::uint32_t pixel) const {
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    return v * 255u / ((1u << bits) - 1u);
  }
};

struct Header {
  std::size_t infoSize = 0;
  bool topDown = false;
  std::uint32_t bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  std::size_t pixelStart = 0;
  std::size_t tablesEnd = 0;  // end of headers, masks and palette
  std::vector<std::uint32_t> palette;
  std::array<Channel, 3> channels{};  // red, green, blue for 16 and 32 bits
};

constexpr std::uint32_t opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// The headers, the masks and the palette, or the problem with them.
BitmapProblem readHeader(const Bytes& file, Header& h) {
  if (!file.has(0, kFileHeader + 4) || file.u8(0) != 'B' || file.u8(1) != 'M') {
    return BitmapProblem::Invalid;
  }
  h.pixelStart = file.u32(10);
  h.infoSize = file.u32(kFileHeader);
  const bool core = h.infoSize == kCoreHeader;
  const bool known = core || h.infoSize == kInfoHeader || h.infoSize == 52 || h.infoSize == 56 ||
                     h.infoSize == kOs2Header || h.infoSize == 108 || h.infoSize == 124;
  if (!known || !file.has(kFileHeader, h.infoSize)) return BitmapProblem::Invalid;

  std::int64_t width = 0, height = 0;
  std::uint32_t planes = 0;
  if (core) {
    width = file.u16(18);
    height = file.u16(20);
    planes = file.u16(22);
    h.bits = file.u16(24);
  } else {
    width = static_cast<std::int32_t>(file.u32(18));
    height = static_cast<std::int32_t>(file.u32(22));
    planes = file.u16(26);
    h.bits = file.u16(28);
    h.compression = file.u32(30);
    h.colorsUsed = file.u32(46);
  }
  // The size first: anything else about a bitmap of the wrong size is moot.
  h.topDown = height < 0;
  if (width != kPictureWidth || (h.topDown ? -height : height) != kPictureHeight) {
    return BitmapProblem::WrongSize;
  }

  if (planes != 1) return BitmapProblem::Invalid;
  const bool bitsKnown =
      h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
  const bool compressionFits =
      h.compression == kRgb || (h.compression == kRle8 && h.bits == 8 && !h.topDown) ||
      (h.compression == kRle4 && h.bits == 4 && !h.topDown) ||
      (h.compression == kBitFields && (h.bits == 16 || h.bits == 32) && h.infoSize != kOs2Header);
  if (!bitsKnown || !compressionFits) return BitmapProblem::Invalid;

  std::size_t at = kFileHeader + h.infoSize;
  if (h.bits == 16 || h.bits == 32) {
    std::array<std::uint32_t, 3> masks{};
    if (h.compression == kBitFields) {
      // Older headers carry the masks right after them, newer ones inside.
      std::size_t masksAt = kFileHeader + kInfoHeader;
      if (h.infoSize == kInfoHeader) {
        if (!file.has(at, 12)) return BitmapProblem::Invalid;
        at += 12;
      }
      for (std::size_t i = 0; i < 3; ++i) masks[i] = file.u32(masksAt + 4 * i);
    } else if (h.bits == 16) {
      masks = {0x7C00u, 0x03E0u, 0x001Fu};
    } else {
      masks = {0xFF0000u, 0x00FF00u, 0x0000FFu};
    }
    for (std::size_t i = 0; i < 3; ++i) {
      const std::optional<Channel> c = Channel::of(masks[i]);
      if (!c || (h.bits == 16 && masks[i] > 0xFFFFu)) return BitmapProblem::Invalid;
      h.channels[i] = *c;
    }
  }

  if (h.bits <= 8) {
    const std::uint32_t most = 1u << h.bits;
    std::uint32_t count = h.colorsUsed == 0 ? most : h.colorsUsed;
    if (core) {
      // The old header has no count of colours: its palette is what lies
      // between the header and the pixels, a full one at most. An index past
      // it is refused with the pixels.
      if (h.pixelStart < at) return BitmapProblem::Invalid;
      count = static_cast<std::uint32_t>(std::min<std::size_t>(most, (h.pixelStart - at) / 3));
    }
    if (count > most) return BitmapProblem::Invalid;
    const std::size_t entry = core ? 3 : 4;
    if (!file.has(at, count * entry)) return BitmapProblem::Invalid;
    for (std::uint32_t i = 0; i < count; ++i, at += entry) {
      h.palette.push_back(opaque(file.u8(at + 2), file.u8(at + 1), file.u8(at)));
    }
  }
  h.tablesEnd = at;
  // The pixels lie after everything above; pixels read from the headers or
  // the palette would be the file's own bookkeeping, not its picture.
  if (h.pixelStart < h.tablesEnd || h.pixelStart > file.size()) return BitmapProblem::Invalid;
  return BitmapProblem::None;
}

// Pixel (x, row) where row 0 is the first row stored in the file.
class Canvas {
 public:
  Canvas(bool topDown, std::uint32_t* pixels) : topDown_(topDown), pixels_(pixels) {}
  std::uint32_t* row(std::size_t row) {
    const std::size_t y = topDown_ ? row : kPictureHeight - 1 - row;
    return pixels_ + y * kPictureWidth;
  }
  void set(std::size_t x, std::size_t row, std::uint32_t colour) { this->row(row)[x] = colour; }

 private:
  bool topDown_;
  std::uint32_t* pixels_;
};

bool decodeUncompressed(const Bytes& file, const Header& h, Canvas& canvas) {
  const std::size_t stride = (std::size_t{kPictureWidth} * h.bits + 31) / 32 * 4;
  if (!file.has(h.pixelStart, stride * kPictureHeight)) return false;
  for (std::size_t row = 0; row < kPictureHeight; ++row) {
    const std::size_t line = h.pixelStart + row * stride;
    std::uint32_t* out = canvas.row(row);
    if (h.bits == 24) {  // the usual card: one loop the compiler keeps tight
      for (std::size_t x = 0, at = line; x < kPictureWidth; ++x, at += 3) {
        out[x] = opaque(file.u8(at + 2), file.u8(at + 1), file.u8(at));
      }
    } else if (h.bits <= 8) {
      const std::uint32_t mask = (1u << h.bits) - 1u;
      for (std::size_t x = 0; x < kPictureWidth; ++x) {
        const std::size_t bit = x * h.bits;
        const std::uint32_t index = (file.u8(line + bit / 8) >> (8 - h.bits - bit % 8)) & mask;
        if (index >= h.palette.size()) return false;
        out[x] = h.palette[index];
      }
    } else {
      for (std::size_t x = 0; x < kPictureWidth; ++x) {
        const std::uint32_t raw = h.bits == 16 ? file.u16(line + x * 2) : file.u32(line + x * 4);
        out[x] = opaque(h.channels[0].to8(raw), h.channels[1].to8(raw), h.channels[2].to8(raw));
      }
    }
  }
  return true;
}

// Run-length data: every run and escape stays inside the picture and the
// file, and the data must end with its end-of-bitmap mark. A run may reach
// into the row's padding, as far as an uncompressed row would lie (encoders
// run a row out to its stride); those pixels are not shown. Places the runs
// skip show the palette's first colour.
bool decodeRunLength(const Bytes& file, const Header& h, Canvas& canvas) {
  if (h.palette.empty()) return false;
  const bool four = h.compression == kRle4;
  const std::size_t room = (std::size_t{kPictureWidth} * h.bits + 31) / 32 * 32 / h.bits;
  for (std::size_t row = 0; row < kPictureHeight; ++row) {
    for (std::size_t x = 0; x < kPictureWidth; ++x) canvas.set(x, row, h.palette[0]);
  }
  // Pixel x of the row, when it is inside the picture.
  const auto put = [&](std::size_t x, std::size_t row, std::uint32_t index) {
    if (x >= kPictureWidth) return true;
    if (index >= h.palette.size()) return false;
    canvas.set(x, row, h.palette[index]);
    return true;
  };

  std::size_t at = h.pixelStart, x = 0, row = 0;
  for (;;) {
    if (!file.has(at, 2)) return false;
    const std::uint32_t count = file.u8(at), value = file.u8(at + 1);
    at += 2;
    if (count > 0) {  // a run of one index, or of two alternating ones
      if (row >= kPictureHeight || count > room - x) return false;
      for (std::uint32_t i = 0; i < count; ++i, ++x) {
        if (!put(x, row, four ? (i % 2 == 0 ? value >> 4 : value & 0x0Fu) : value)) return false;
      }
    } else if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // move right and up
      if (!file.has(at, 2)) return false;
      x += file.u8(at);
      row += file.u8(at + 1);
      at += 2;
      if (x > room || row > kPictureHeight) return false;
    } else {  // `value` indices as they stand, padded to a whole word
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (row >= kPictureHeight || value > room - x || !file.has(at, bytes)) return false;
      for (std::uint32_t i = 0; i < value; ++i, ++x) {
        const std::uint32_t byte = file.u8(at + (four ? i / 2 : i));
        if (!put(x, row, four ? (i % 2 == 0 ? byte >> 4 : byte & 0x0Fu) : byte)) return false;
      }
      at += bytes + bytes % 2;
    }
  }
}

}  // namespace

BitmapProblem decodeCardBitmap(const std::uint8_t* data, std::size_t size, std::uint32_t* pixels) {
  const Bytes file(data, size);
  Header header;
  const BitmapProblem problem = readHeader(file, header);
  if (problem != BitmapProblem::None) return problem;
  Canvas canvas(header.topDown, pixels);
  const bool whole = header.compression == kRle8 || header.compression == kRle4
                         ? decodeRunLength(file, header, canvas)
                         : decodeUncompressed(file, header, canvas);
  return whole ? BitmapProblem::None : BitmapProblem::Invalid;
}

}  // namespace trinero
