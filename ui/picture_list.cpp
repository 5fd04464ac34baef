// picture_list.cpp: loading and keeping the card pictures.
#include "ui/picture_list.h"

#include "ui/error_box.h"
#include "ui/game_file.h"

namespace trinero {

namespace {
// A card bitmap is some 40 KB at most; anything far longer is not one.
constexpr qint64 kMaxPictureBytes = 1024 * 1024;
}  // namespace

QImage loadBitmap(const QString& path) {
  const PlatformError invalid(QStringLiteral("ビットマップイメージが不正です"));
  const GameFile file = readGameFile(path, kMaxPictureBytes);
  switch (file.status) {
    case FileStatus::Read:
      break;
    case FileStatus::NotAFile:
    case FileStatus::Unreadable:
      throw PlatformError(QStringLiteral("ファイル %1 は開けません").arg(path));
    case FileStatus::TooLarge:
      throw invalid;
  }
  // A card's rows of 89 four-byte pixels need no padding: the image's pixels
  // are one run, and the decoder writes them in place.
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  const BitmapProblem problem = decodeCardBitmap(
      reinterpret_cast<const std::uint8_t*>(file.bytes.constData()),
      static_cast<std::size_t>(file.bytes.size()), reinterpret_cast<std::uint32_t*>(image.bits()));
  if (problem == BitmapProblem::WrongSize) {
    throw PlatformError(QStringLiteral("イメージサイズが正しくありません"));
  }
  if (problem != BitmapProblem::None) throw invalid;
  return image;
}

}  // namespace trinero
