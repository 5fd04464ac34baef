// picture_list.cpp: loading and keeping the card pictures.
#include "ui/picture_list.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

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

}  // namespace

QImage loadBitmap(const QString& path) {
  QFile file(path);
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
    throw PlatformError(QStringLiteral("ファイル %1 は開けません").arg(path));
  }
  const QString invalid = QStringLiteral("ビットマップイメージが不正です");
  QImageReader reader(&file, "bmp");
  reader.setAutoTransform(false);
  // The header is read first: a picture that is not card-sized is refused
  // before its pixels are, so a bitmap that claims to be huge costs nothing.
  const QSize size = reader.size();
  if (!size.isValid()) throw PlatformError(invalid);
  requireCardSize(size);
  QImage image = reader.read();
  if (image.isNull()) throw PlatformError(invalid);
  return image.convertToFormat(QImage::Format_RGB32);
}

void PictureList::add(const QImage& picture) {
  requireCardSize(picture.size());
  images_.push_back(picture.convertToFormat(QImage::Format_RGB32));
}

void PictureList::draw(QImage& target, int index) const {
  if (index < 0 || index >= count()) return;
  QPainter painter(&target);
  painter.drawImage(0, 0, images_[index]);
}

}  // namespace trinero
