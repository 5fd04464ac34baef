// card_picture.cpp: loading a card picture.
#include "files/card_picture.h"

namespace trinero {

namespace {
// A card bitmap is some 40 KB at most; anything far longer is not one.
constexpr qint64 kMaxPictureBytes = 1024 * 1024;
}  // namespace

CardPicture loadBitmap(const QString& path) {
  const GameFile file = readGameFile(path, kMaxPictureBytes);
  if (file.status != FileStatus::Read) return {{}, {file.status, BitmapProblem::None}};
  // A card's rows of 89 four-byte pixels need no padding: the image's pixels
  // are one run, and the decoder writes them in place.
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  const BitmapProblem problem = decodeCardBitmap(
      reinterpret_cast<const std::uint8_t*>(file.bytes.constData()),
      static_cast<std::size_t>(file.bytes.size()), reinterpret_cast<std::uint32_t*>(image.bits()));
  if (problem != BitmapProblem::None) return {{}, {FileStatus::Read, problem}};
  return {std::move(image), {}};
}

}  // namespace trinero
