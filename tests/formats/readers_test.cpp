// The picture and sound readers on their own, without a window: files that
// common tools write are read exactly, and what could break the game stays
// refused.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "formats/bitmap_file.h"
#include "formats/wave_file.h"

namespace trinero {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::CaseName;

// Builds bitmap and wave files byte by byte, or loads ones written by common tools, passes them to
// decodeCardBitmap and readWave, and compares the results with pixels or samples worked out
// separately. Built pictures are held as palette indices with the top row first: stored rows are
// made from them, run-length data is written by hand beside them, and colours() gives the pixels
// expected. Built sounds keep the size declared in the data chunk apart from the bytes present,
// which is how streamed and cut files are made. The reported problem is checked before pixels or
// samples are compared.
constexpr int kW = kPictureWidth, kH = kPictureHeight;

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; a missing
  // file gives empty bytes, and the caller's own checks fail next.
  EXPECT_TRUE(in) << "cannot open " << path;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes corpus(const std::string& name) {
  return readFile(TRINERO_CORPUS_DIR "/" + name);
}

// Low byte first, as both formats store their numbers; bits above the lowest 16 are dropped.
// 0xFFFE becomes FE FF.
void put16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFFu);
  put16(b, v >> 16);
}
void append(Bytes& b, const Bytes& more) {
  b.insert(b.end(), more.begin(), more.end());
}

// ---- pictures ----

std::vector<std::uint32_t> decode(const Bytes& file, BitmapProblem& problem) {
  // Sized to exactly one card. The pixels are returned even when the file is refused, so they mean
  // something only when problem is None.
  std::vector<std::uint32_t> pixels(std::size_t{kW} * kH);
  problem = decodeCardBitmap(file.data(), file.size(), pixels.data());
  return pixels;
}

// The pixels of a binary PPM, as the decoder gives them: 0xFFRRGGBB, top row first.
std::vector<std::uint32_t> ppmPixels(const std::string& path) {
  const Bytes ppm = readFile(path);
  const std::string head = "P6\n89 105\n255\n";
  // The size is tested before the header is compared, so a short file is not read past its end: 14
  // bytes of header and 89 * 105 * 3 of colour make 28049. The header is matched as text, so the
  // numbers in it must follow kW and kH.
  if (ppm.size() != head.size() + std::size_t{kW} * kH * 3 ||
      !std::equal(head.begin(), head.end(), ppm.begin())) {
    ADD_FAILURE() << path << " is not an 89 x 105 PPM";
    return {};
  }
  std::vector<std::uint32_t> pixels;
  for (std::size_t at = head.size(); at < ppm.size(); at += 3) {
    pixels.push_back(0xFF000000u | std::uint32_t{ppm[at]} << 16 | std::uint32_t{ppm[at + 1]} << 8 |
                     ppm[at + 2]);
  }
  return pixels;
}

// Files written by common tools, beside their pixels as ImageMagick decodes
// them (`convert FILE.bmp -depth 8 ppm:FILE.ppm`, kept in tests/readers/).
struct ToolPicture {
  std::string name;
  std::string file;
};
void PrintTo(const ToolPicture& c, std::ostream* out) {
  *out << c.name;
}

class ToolPictures : public ::testing::TestWithParam<ToolPicture> {};

TEST_P(ToolPictures, Pixels) {
  BitmapProblem problem{};
  const std::vector<std::uint32_t> pixels =
      decode(corpus("bitmap/" + GetParam().file + ".bmp"), problem);
  ASSERT_EQ(problem, BitmapProblem::None);
  const std::vector<std::uint32_t> expected =
      ppmPixels(TRINERO_READERS_DIR "/" + GetParam().file + ".ppm");
  // ppmPixels returns nothing when it rejects its file, so the sizes must match before the loop
  // indexes both.
  ASSERT_EQ(pixels.size(), expected.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Stops at the first wrong pixel and names its column and row.
    ASSERT_EQ(pixels[i], expected[i]) << "x " << i % kW << ", y " << i / kW;
  }
}

INSTANTIATE_TEST_SUITE_P(
    , ToolPictures,
    ::testing::Values(
        // Every row's last run reaches three pixels into the row's padding.
        ToolPicture{"RunLength8RowsRunIntoThePadding", "bmp_im_rle8_rowpad_flat"},
        ToolPicture{"RunLength8ManyColoursIntoThePadding", "bmp_im_rle8_rowpad_photo"},
        ToolPicture{"Os2InformationHeader24Bit", "bmp_os2v2_64hdr_24"},
        ToolPicture{"Os2CoreHeader16Of256Colours", "bmp_os2core_p8_16entry_palette"}),
    CaseName());

// A bitmap of the card's size, written field by field.
struct BitmapLayout {
  // The cases fill these fields by position, so their order matters to every such list.
  std::uint32_t header = 40;  // 12, 40, 64 or 108
  std::uint32_t bits = 8;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  Bytes pixels;                        // as stored
  std::array<std::uint32_t, 3> masks{};
  std::size_t paletteRoom = 0;  // bytes between the palette and the pixels
};

Bytes writeBitmap(const BitmapLayout& s) {
  const bool core = s.header == 12;
  const std::size_t entry = core ? 3 : 4;
  // File header, information header, palette and spare room add up to where the pixels start: with
  // the 12-byte header and 16 colours, 14 + 12 + 16 * 3 = 74.
  const std::size_t offset = 14 + s.header + s.palette.size() * entry + s.paletteRoom;
  Bytes b{'B', 'M'};
  put32(b, std::uint32_t(offset + s.pixels.size()));
  put32(b, 0);
  put32(b, std::uint32_t(offset));
  put32(b, s.header);
  if (core) {
    put16(b, kW);
    put16(b, kH);
    put16(b, 1);
    put16(b, s.bits);
  } else {
    put32(b, kW);
    put32(b, kH);
    put16(b, 1);
    put16(b, s.bits);
    put32(b, s.compression);
    put32(b, std::uint32_t(s.pixels.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, std::uint32_t(s.palette.size()));
    put32(b, 0);
    // Written after the 40 fixed bytes whatever the header size; the resize then settles the
    // length. A 40-byte header loses them again, a 64-byte one keeps them with 12 zero bytes
    // after, and a 108-byte one is filled up with zeros.
    for (std::uint32_t m : s.masks) put32(b, m);
    b.resize(14 + s.header, 0);
  }
  for (std::uint32_t c : s.palette) {
    // Palette entries are stored blue first, so 0xFF0000 goes out as 00 00 FF.
    b.push_back(std::uint8_t(c));
    b.push_back(std::uint8_t(c >> 8));
    b.push_back(std::uint8_t(c >> 16));
    if (!core) b.push_back(0);
  }
  b.resize(offset, 0);
  append(b, s.pixels);
  return b;
}

const std::vector<std::uint32_t> kColours{0xFFFFFF, 0xFF0000, 0x0000FF};

// A picture of palette indices, top row first, all index 0 but for the rows given.
using Indices = std::vector<int>;
Indices background() {
  return Indices(std::size_t{kW} * kH, 0);
}
// Takes a copy, so calls can be nested to paint several rows. y counts from the top, which makes
// kH - 1 the row stored first; from is included and to is not.
Indices withRow(Indices picture, int y, int from, int to, int index) {
  for (int x = from; x < to; ++x) picture[std::size_t(y) * kW + x] = index;
  return picture;
}

std::vector<std::uint32_t> colours(const Indices& picture, const std::vector<std::uint32_t>& pal) {
  std::vector<std::uint32_t> pixels;
  for (int i : picture) pixels.push_back(0xFF000000u | pal[std::size_t(i)]);
  return pixels;
}

Bytes endOfLines(int count) {
  Bytes b;
  // The pair 0, 0 ends a row. kH - 1 of them lead from the bottom row to the top one, and one more
  // leads above the picture.
  for (int i = 0; i < count; ++i) b.insert(b.end(), {0, 0});
  return b;
}
Bytes operator+(Bytes a, const Bytes& b) {
  append(a, b);
  return a;
}

// Run-length data, bottom row first, and what it shows; no picture means refused.
struct RunCase {
  std::string name;
  Bytes runs;
  std::optional<Indices> picture;
  // Selects 4-bit data with compression 2; otherwise it is 8-bit with compression 1.
  bool four = false;
};
void PrintTo(const RunCase& c, std::ostream* out) {
  *out << c.name;
}

class RunLength : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunLength, Rows) {
  const RunCase& c = GetParam();
  const Bytes file = writeBitmap({40, c.four ? 4u : 8u, c.four ? 2u : 1u, kColours, c.runs});
  BitmapProblem problem{};
  const std::vector<std::uint32_t> pixels = decode(file, problem);
  if (!c.picture) {
    EXPECT_EQ(problem, BitmapProblem::Invalid);
    return;
  }
  ASSERT_EQ(problem, BitmapProblem::None);
  EXPECT_EQ(pixels, colours(*c.picture, kColours));
}

// The end-of-bitmap mark. Data that stops without it is refused, even when the rows before it are
// good.
const Bytes kEnd{0, 1};
const Bytes kFullRow{89, 1};  // the bottom row in colour 1

// Rows are padded to four bytes, and runs may reach into that padding but not past it. At 8 bits
// 89 pixels take 92 bytes, so 89 + 3 and 88 + 4 pass, while 89 + 4 and 88 + 5 are refused. At 4
// bits the row takes 48 bytes, so 96 pixels pass and 97 do not. In the accepted move, 0, 2, 3, 1
// goes to column 92 one row up, and the row end after it goes up again, so the next run lands in
// row kH - 3.
INSTANTIATE_TEST_SUITE_P(
    , RunLength,
    ::testing::Values(
        // The bottom row lies last in the picture: a pixel past it would lie past the buffer.
        RunCase{"RunIntoThePaddingOfTheBottomRow", Bytes{89, 1, 3, 2, 0, 0} + kEnd,
                withRow(background(), kH - 1, 0, kW, 1)},
        // A pixel past the top row would land on the next row down.
        RunCase{"RunIntoThePaddingOfTheTopRow", endOfLines(kH - 1) + Bytes{86, 1, 6, 2} + kEnd,
                withRow(withRow(background(), 0, 0, 86, 1), 0, 86, kW, 2)},
        RunCase{"AbsoluteRunIntoThePadding", Bytes{88, 1, 0, 4, 2, 2, 1, 1, 0, 0, 89, 2} + kEnd,
                withRow(withRow(withRow(background(), kH - 1, 0, 88, 1), kH - 1, 88, 89, 2), kH - 2,
                        0, kW, 2)},
        RunCase{"OddAbsoluteRunOfPaddingOnly",
                kFullRow + Bytes{0, 3, 2, 2, 2, 0, 0, 0, 89, 2} + kEnd,
                withRow(withRow(background(), kH - 1, 0, kW, 1), kH - 2, 0, kW, 2)},
        RunCase{"IndexPastThePaletteInThePaddingOnly", kFullRow + Bytes{3, 200} + kEnd,
                withRow(background(), kH - 1, 0, kW, 1)},
        RunCase{"MoveIntoThePadding", kFullRow + Bytes{0, 2, 3, 1, 0, 0, 89, 2} + kEnd,
                withRow(withRow(background(), kH - 1, 0, kW, 1), kH - 3, 0, kW, 2)},
        RunCase{"FourBitRunIntoThePadding", Bytes{96, 0x12} + kEnd,
                [] {
                  Indices p = background();
                  // A 4-bit run alternates the two halves of its byte, high half first: 0x12 gives
                  // 1 in even columns and 2 in odd ones.
                  for (int x = 0; x < kW; ++x) p[std::size_t(kH - 1) * kW + x] = x % 2 ? 2 : 1;
                  return p;
                }(),
                true},

        RunCase{"RunPastThePaddingOfTheBottomRow", Bytes{93, 1} + kEnd, std::nullopt},
        RunCase{"RunPastThePaddingOfTheTopRow", endOfLines(kH - 1) + Bytes{93, 1} + kEnd,
                std::nullopt},
        RunCase{"SecondRunPastThePadding", kFullRow + Bytes{4, 2} + kEnd, std::nullopt},
        RunCase{"AbsoluteRunPastThePadding", Bytes{88, 1, 0, 5, 2, 2, 2, 2, 2, 0} + kEnd,
                std::nullopt},
        RunCase{"AbsoluteRunIntoThePaddingCutShort", kFullRow + Bytes{0, 3, 2}, std::nullopt},
        RunCase{"RunAboveTheTopRow", endOfLines(kH) + Bytes{1, 1} + kEnd, std::nullopt},
        RunCase{"MovePastThePadding", kFullRow + Bytes{0, 2, 4, 0} + kEnd, std::nullopt},
        RunCase{"IndexPastThePaletteInsideTheRow", Bytes{88, 1, 1, 200} + kEnd, std::nullopt},
        RunCase{"RunIntoThePaddingWithoutEndMark", Bytes{89, 1, 3, 2, 0, 0}, std::nullopt},
        RunCase{"FourBitRunPastThePadding", Bytes{97, 0x12} + kEnd, std::nullopt, true}),
    CaseName());

// Uncompressed 8-bit rows of a picture of indices, bottom row first.
Bytes storedRows(const Indices& picture) {
  Bytes b;
  for (int y = kH - 1; y >= 0; --y) {
    for (int x = 0; x < kW; ++x) b.push_back(std::uint8_t(picture[std::size_t(y) * kW + x]));
    // Rounding the total pads just this row, because the rows before it already end on a multiple
    // of four: 89 becomes 92, then 181 becomes 184.
    b.resize((b.size() + 3) / 4 * 4, 0);
  }
  return b;
}

Indices diagonals(int colours) {
  Indices p = background();
  for (int y = 0; y < kH; ++y) {
    // Neighbours differ both across and down, so a row shifted by one shows. The largest x + y is
    // 88 + 104 = 192, so with 256 colours nothing wraps.
    for (int x = 0; x < kW; ++x) p[std::size_t(y) * kW + x] = (x + y) % colours;
  }
  return p;
}

std::vector<std::uint32_t> greys(int count) {
  std::vector<std::uint32_t> palette;
  // Entry i is grey level i: 16 becomes 0x101010, and a wrong index shows as a wrong shade. A
  // shorter palette is the start of a longer one, which lets the test below expect greys(256) for
  // any length.
  for (int i = 0; i < count; ++i) palette.push_back(std::uint32_t(i) * 0x010101u);
  return palette;
}

// The old OS/2 header has no count of colours: the palette is what lies
// before the pixels, and every index used must be in it.
struct CorePalette {
  std::string name;
  int entries;
  std::size_t room;  // bytes after the palette
  Indices picture;
  bool shown;
};
void PrintTo(const CorePalette& c, std::ostream* out) {
  *out << c.name;
}

class CoreHeaderPalette : public ::testing::TestWithParam<CorePalette> {};

TEST_P(CoreHeaderPalette, Indices) {
  const CorePalette& c = GetParam();
  BitmapLayout layout{12, 8, 0, greys(c.entries), storedRows(c.picture)};
  layout.paletteRoom = c.room;
  BitmapProblem problem{};
  const std::vector<std::uint32_t> pixels = decode(writeBitmap(layout), problem);
  if (!c.shown) {
    EXPECT_EQ(problem, BitmapProblem::Invalid);
    return;
  }
  ASSERT_EQ(problem, BitmapProblem::None);
  EXPECT_EQ(pixels, colours(c.picture, greys(256)));
}

// The number of entries follows from the bytes between header and pixels: 16 * 3 + 2 = 50 bytes
// hold 16 whole entries, so index 16 is refused. Three of the refused pictures differ from a good
// one by a single pixel, one of them the last pixel of the top row, which is stored last. With no
// palette even index 0 is refused.
INSTANTIATE_TEST_SUITE_P(
    , CoreHeaderPalette,
    ::testing::Values(CorePalette{"SixteenEntries", 16, 0, diagonals(16), true},
                      CorePalette{"TwoEntries", 2, 0, diagonals(2), true},
                      CorePalette{"RoomForMoreThanAFullPalette", 256, 90, diagonals(256), true},
                      CorePalette{"IndexPastSixteenEntries", 16, 0,
                                  withRow(diagonals(16), 50, 40, 41, 16), false},
                      CorePalette{"LastPixelPast16Entries", 16, 0,
                                  withRow(diagonals(16), 0, kW - 1, kW, 255), false},
                      // A byte short of a seventeenth entry still holds sixteen.
                      CorePalette{"IndexIntoAPartEntry", 16, 2, withRow(diagonals(16), 7, 3, 4, 16),
                                  false},
                      CorePalette{"NoPalette", 0, 0, background(), false}),
    CaseName());

TEST(CoreHeader, PixelsInsideTheHeaderAreRefused) {
  Bytes file = writeBitmap({12, 8, 0, greys(16), storedRows(diagonals(16))});
  // Byte 10 is the low byte of the pixel offset. The offset was 74, so its other three bytes are
  // zero and it now reads 24, two bytes before the header ends at 26.
  file[10] = 14 + 10;  // the pixels start inside the core header
  BitmapProblem problem{};
  decode(file, problem);
  EXPECT_EQ(problem, BitmapProblem::Invalid);
}

TEST(CoreHeader, PaletteRunningPastTheFileIsRefused) {
  Bytes file = writeBitmap({12, 8, 0, greys(256), {}});
  // The full palette puts the pixels at 14 + 12 + 768 = 794; cut to 326 bytes, the file still
  // declares that offset.
  file.resize(14 + 12 + 100 * 3);  // the pixels would start past the end
  BitmapProblem problem{};
  decode(file, problem);
  EXPECT_EQ(problem, BitmapProblem::Invalid);
}

// 32-bit pixels of one colour, 0x00RRGGBB in the usual masks.
Bytes redRows() {
  Bytes b;
  for (int i = 0; i < kW * kH; ++i) put32(b, 0xFF0000u);
  return b;
}

// The 64-byte OS/2 header names Huffman coding with the number that is bit
// fields in the Windows headers; the headers after it carry their masks.
TEST(InformationHeaders, BitFieldsOnlyWhereTheHeaderHasThem) {
  const std::array<std::uint32_t, 3> masks{0xFF0000u, 0x00FF00u, 0x0000FFu};
  BitmapProblem problem{};
  const std::vector<std::uint32_t> pixels =
      decode(writeBitmap({108, 32, 3, {}, redRows(), masks}), problem);
  ASSERT_EQ(problem, BitmapProblem::None);
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(pixels.size(), 0xFFFF0000u));

  // Differs from the accepted file in the header size. The masks are still written, so the refusal
  // comes from the kind of header and not from their absence. The two files after it show that the
  // 64-byte header itself is accepted, plain or run-length.
  decode(writeBitmap({64, 32, 3, {}, redRows(), masks}), problem);
  EXPECT_EQ(problem, BitmapProblem::Invalid);
  decode(writeBitmap({64, 32, 0, {}, redRows()}), problem);
  EXPECT_EQ(problem, BitmapProblem::None);
  decode(writeBitmap({64, 8, 1, kColours, kFullRow + kEnd}), problem);
  EXPECT_EQ(problem, BitmapProblem::None);
}

// ---- sounds ----

std::vector<std::int16_t> samples16(const WaveSound& sound) {
  std::vector<std::int16_t> out(sound.samples.size() / 2);
  // Copied as bytes in the machine's own order, since the byte vector need not be aligned for
  // 16-bit reads. The halving drops an odd last byte.
  std::memcpy(out.data(), sound.samples.data(), out.size() * 2);
  return out;
}

std::vector<std::int16_t> littleEndian16(const Bytes& bytes, std::size_t from, std::size_t count) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i < count; ++i) {
    // Joins the bytes by value, whatever the machine's order: FB 0A is 2811 and D6 FA is -1322.
    // The caller keeps from + 2 * count within the bytes given.
    out.push_back(std::int16_t(bytes[from + 2 * i] | bytes[from + 2 * i + 1] << 8));
  }
  return out;
}

// Files written by common tools; what Python's wave module reads from them.
struct ToolSound {
  std::string name;
  std::string file;
  int rate;
  // Offset of the first sample byte: 12 + 8 + 16 + 8 = 44 with a plain format chunk, 68 with the
  // 40-byte extensible one.
  std::size_t dataAt;
  std::size_t frames;
  std::vector<std::int16_t> firstFour;
  std::int16_t last;
};
void PrintTo(const ToolSound& c, std::ostream* out) {
  *out << c.name;
}

class ToolSounds : public ::testing::TestWithParam<ToolSound> {};

TEST_P(ToolSounds, PlayTheirSamplesExactly) {
  const ToolSound& c = GetParam();
  const Bytes file = corpus("wave/" + c.file);
  const WaveRead read = readWave(file.data(), file.size());
  ASSERT_TRUE(read.sound) << int(read.problem);
  EXPECT_EQ(read.sound->channels, 1);
  EXPECT_EQ(read.sound->bitsPerSample, 16);
  EXPECT_EQ(read.sound->sampleRate, c.rate);
  const std::vector<std::int16_t> samples = samples16(*read.sound);
  // The count must hold before the first four samples and the last are read, so a row needs at
  // least four frames.
  ASSERT_EQ(samples.size(), c.frames);
  EXPECT_EQ(samples, littleEndian16(file, c.dataAt, c.frames));
  EXPECT_EQ(std::vector<std::int16_t>(samples.begin(), samples.begin() + 4), c.firstFour);
  EXPECT_EQ(samples.back(), c.last);
}

// The 12-bit row expects its samples as stored: 2811 is 0x0AFB, and its lowest four bits are not
// cleared.
INSTANTIATE_TEST_SUITE_P(
    , ToolSounds,
    ::testing::Values(ToolSound{"Extensible12BitsIn16",
                                "wav_ext_16in16_valid12.wav",
                                44100,
                                68,
                                777,
                                {2811, 2653, 4563, 5906},
                                23554},
                      // Its data chunk says 0x7FFFF000 bytes; the file ends after 2206.
                      ToolSound{"StreamedFromSox",
                                "wav_sox_stdout_streamed.wav",
                                22050,
                                44,
                                1103,
                                {260, 2840, 5759, 8464},
                                -1322}),
    CaseName());

// A format chunk's body: plain PCM, or extensible PCM with its valid bits.
Bytes format(int channels, int bits, int validBits = -1) {
  // validBits below 0 means a plain 16-byte chunk. Zero is kept as a real value, so that an
  // extensible chunk declaring no valid bits can be built.
  Bytes b;
  put16(b, validBits < 0 ? 1 : 0xFFFE);
  put16(b, std::uint32_t(channels));
  put32(b, 22050);
  put32(b, std::uint32_t(22050 * channels * bits / 8));
  put16(b, std::uint32_t(channels * bits / 8));
  put16(b, std::uint32_t(bits));
  if (validBits >= 0) {
    // Counts the bytes after it: 2 of valid bits, then 4 and 16, which brings the chunk to 40.
    put16(b, 22);
    put16(b, std::uint32_t(validBits));
    put32(b, channels == 1 ? 4 : 3);
    append(b, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38,
               0x9B, 0x71});
  }
  return b;
}

// Data bytes that differ from their neighbours, so that a shifted or cut sample shows.
Bytes counting(std::size_t count) {
  Bytes b;
  for (std::size_t i = 0; i < count; ++i) b.push_back(std::uint8_t(i * 7 + 1));
  return b;
}

Bytes writeWave(const Bytes& fmt, std::uint32_t dataSize, const Bytes& data) {
  Bytes b{'R', 'I', 'F', 'F'};
  put32(b, 0xFFFFFFFFu);  // a stream writer's unknown length; never read
  append(b, {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, std::uint32_t(fmt.size()));
  append(b, fmt);
  append(b, {'d', 'a', 't', 'a'});
  // Written as given and not compared with the data, so a row can declare more than the file
  // holds.
  put32(b, dataSize);
  append(b, data);
  return b;
}

struct SoundCase {
  std::string name;
  Bytes fmt;
  std::uint32_t dataSize;
  std::size_t dataBytes;
  WaveProblem problem;
  std::size_t played;  // bytes of samples, whole frames from the start of the data
};
void PrintTo(const SoundCase& c, std::ostream* out) {
  *out << c.name;
}

class BuiltSounds : public ::testing::TestWithParam<SoundCase> {};

TEST_P(BuiltSounds, Play) {
  const SoundCase& c = GetParam();
  const Bytes data = counting(c.dataBytes);
  const Bytes file = writeWave(c.fmt, c.dataSize, data);
  const WaveRead read = readWave(file.data(), file.size());
  EXPECT_EQ(read.problem, c.problem);
  if (c.problem != WaveProblem::None) {
    EXPECT_FALSE(read.sound);
    return;
  }
  ASSERT_TRUE(read.sound);
  if (read.sound->bitsPerSample == 16) {
    // 16-bit samples are compared as numbers because they are held in the machine's order; 8-bit
    // ones are single bytes and need no such step.
    EXPECT_EQ(samples16(*read.sound), littleEndian16(data, 0, c.played / 2));
  } else {
    EXPECT_EQ(read.sound->samples, Bytes(data.begin(), data.begin() + std::ptrdiff_t(c.played)));
  }
}

// Declared sizes that mean the length is unknown: the data then runs to the end of the file. They
// count only when matched exactly; 0xFFFFFFFE is an ordinary size, so its file is CutShort.
constexpr std::uint32_t kSox = 0x7FFFF000u, kUnknown = 0xFFFFFFFFu;

// Streamed data is cut to whole frames: 203 bytes of 16-bit stereo, four bytes a frame, play 200,
// and a single byte of a 16-bit sound leaves nothing, so it is Empty. An ordinary size gets no
// such allowance: 201 declared with 200 present is CutShort. Valid bits of 0, or more than the
// container holds, are Unplayable, and so is a 24-bit container with 20 of them.
INSTANTIATE_TEST_SUITE_P(
    , BuiltSounds,
    ::testing::Values(
        SoundCase{"StreamedSoxMark", format(1, 16), kSox, 200, WaveProblem::None, 200},
        SoundCase{"StreamedAllOnesMark", format(1, 16), kUnknown, 200, WaveProblem::None, 200},
        SoundCase{"StreamedOddTrailingByte", format(1, 16), kSox, 201, WaveProblem::None, 200},
        SoundCase{"StreamedStereoPartFrame", format(2, 16), kUnknown, 203, WaveProblem::None, 200},
        SoundCase{"Streamed8BitStereoPartFrame", format(2, 8), kSox, 9, WaveProblem::None, 8},
        SoundCase{"StreamedExtensible12BitsIn16", format(1, 16, 12), kSox, 10, WaveProblem::None,
                  10},
        SoundCase{"StreamedOneByteOf16Bits", format(1, 16), kSox, 1, WaveProblem::Empty, 0},
        SoundCase{"StreamedNothing", format(1, 16), kUnknown, 0, WaveProblem::Empty, 0},
        SoundCase{"HugeButNoStreamMark", format(1, 16), 0x7FFFFFF0u, 200, WaveProblem::CutShort, 0},
        SoundCase{"JustBelowTheAllOnesMark", format(1, 16), 0xFFFFFFFEu, 200, WaveProblem::CutShort,
                  0},
        SoundCase{"OneByteMoreThanTheFile", format(1, 16), 201, 200, WaveProblem::CutShort, 0},
        SoundCase{"Extensible7BitsIn8", format(1, 8, 7), 10, 10, WaveProblem::None, 10},
        SoundCase{"Extensible16BitsIn16", format(2, 16, 16), 12, 12, WaveProblem::None, 12},
        SoundCase{"ExtensibleNoValidBits", format(1, 16, 0), 10, 10, WaveProblem::Unplayable, 0},
        SoundCase{"ExtensibleMoreValidBitsThanTheContainer", format(1, 16, 17), 10, 10,
                  WaveProblem::Unplayable, 0},
        SoundCase{"Extensible20BitsIn24", format(1, 24, 20), 12, 12, WaveProblem::Unplayable, 0}),
    CaseName());

}  // namespace
}  // namespace trinero
