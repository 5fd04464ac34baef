// picture_list.cpp: loading and keeping the card pictures.
#include "ui/picture_list.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <climits>
#include <cstdlib>
#include <optional>

#include "ui/error_box.h"

namespace trinero {

namespace {

// A smaller picture leaves part of the card unpainted; a larger one would be
// cut into several pictures and put the wrong one on a card.
void requireCardSize(const QSize& size) {
  if (size != QSize(kPictureWidth, kPictureHeight)) {
    throw PlatformError(QStringLiteral("イメージサイズが正しくありません"));
  }
}

// What a bitmap's headers say about it, read by us so that no size in the
// file is trusted before it has been checked.
struct BitmapHeader {
  QSize size;              // width, and height without its top-down sign
  qint64 pixelBytes = -1;  // bytes the pixels need from the start of the file; -1 when compressed
};

quint32 little(const QByteArray& b, int at, int bytes) {
  quint32 value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<quint8>(b[at + i]);
  return value;
}

std::optional<BitmapHeader> readHeader(const QByteArray& head) {
  constexpr int kFileHeader = 14;
  if (head.size() < kFileHeader + 12 || !head.startsWith("BM")) return std::nullopt;
  const quint32 pixelOffset = little(head, 10, 4);
  const quint32 infoSize = little(head, kFileHeader, 4);
  qint64 width = 0, height = 0;
  quint32 bits = 0, compression = 0;
  if (infoSize == 12) {  // the old OS/2 header with 16-bit sizes
    width = little(head, 18, 2);
    height = static_cast<qint16>(little(head, 20, 2));
    bits = little(head, 24, 2);
  } else if (infoSize >= 40 && head.size() >= kFileHeader + 40) {
    width = static_cast<qint32>(little(head, 18, 4));
    height = static_cast<qint32>(little(head, 22, 4));
    bits = little(head, 28, 2);
    compression = little(head, 30, 4);
  } else {
    return std::nullopt;
  }
  if (width <= 0 || height == 0 || bits == 0 || bits > 32) return std::nullopt;
  height = std::abs(height);
  BitmapHeader header;
  header.size = QSize(static_cast<int>(std::min<qint64>(width, INT_MAX)),
                      static_cast<int>(std::min<qint64>(height, INT_MAX)));
  constexpr quint32 kUncompressed = 0, kBitFields = 3;
  if (compression == kUncompressed || compression == kBitFields) {
    const qint64 stride = (width * bits + 31) / 32 * 4;
    header.pixelBytes = pixelOffset + stride * height;
  }
  return header;
}

}  // namespace

QImage loadBitmap(const QString& path) {
  QFile file(path);
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
    throw PlatformError(QStringLiteral("ファイル %1 は開けません").arg(path));
  }
  const PlatformError invalid(QStringLiteral("ビットマップイメージが不正です"));
  // The headers are read first: a picture that is not card-sized is refused
  // before its pixels are, so a bitmap that claims to be huge costs nothing,
  // and one whose pixels were cut short is never shown half-drawn.
  const std::optional<BitmapHeader> header = readHeader(file.peek(64));
  if (!header) throw invalid;
  requireCardSize(header->size);
  if (header->pixelBytes > file.size()) throw invalid;

  QImageReader reader(&file, "bmp");
  reader.setAutoTransform(false);
  QImage image = reader.read();
  if (image.isNull() || image.size() != header->size) throw invalid;
  return image.convertToFormat(QImage::Format_RGB32);
}

void PictureList::add(const QImage& picture) {
  requireCardSize(picture.size());
  images_.push_back(picture.convertToFormat(QImage::Format_RGB32));
}

bool PictureList::draw(QImage& target, int index) const {
  if (index < 0 || index >= count()) return false;
  QPainter painter(&target);
  painter.drawImage(0, 0, images_[index]);
  return true;
}

}  // namespace trinero
