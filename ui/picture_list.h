// picture_list.h: the ten card pictures, read from their bitmap files once
// at start-up, picture k as image k.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>

#include "ui/bitmap_file.h"

namespace trinero {

// Reads one card picture from a Windows bitmap; throws PlatformError when the
// file cannot be opened, is not a valid bitmap or is not 89 x 105.
QImage loadBitmap(const QString& path);

class PictureList : public QObject {
 public:
  explicit PictureList(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Iml_pic"));
  }

  // Appends a card picture as loadBitmap gives it.
  void add(const QImage& picture) { images_.push_back(picture); }
  int count() const { return static_cast<int>(images_.size()); }
  // Image `index`, or a null image when the list does not hold it.
  QImage picture(int index) const { return images_.value(index); }

 private:
  QVector<QImage> images_;
};

}  // namespace trinero
