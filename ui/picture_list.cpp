// picture_list.cpp: loading and keeping the card pictures.
#include "ui/picture_list.h"

#include <cstring>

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
  const CardBitmap bitmap = decodeCardBitmap(
      reinterpret_cast<const std::uint8_t*>(file.bytes.constData()),
      static_cast<std::size_t>(file.bytes.size()));
  if (bitmap.problem == BitmapProblem::WrongSize) {
    throw PlatformError(QStringLiteral("イメージサイズが正しくありません"));
  }
  if (bitmap.problem != BitmapProblem::None) throw invalid;

  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  for (int y = 0; y < kPictureHeight; ++y) {
    std::memcpy(image.scanLine(y), bitmap.pixels.data() + std::size_t(y) * kPictureWidth,
                std::size_t{kPictureWidth} * sizeof(std::uint32_t));
  }
  return image;
}

}  // namespace trinero
