// picture_list.h: the ten card pictures, read from their bitmap files once
// at start-up, picture k as image k.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>

#include "files/game_file.h"
#include "formats/bitmap_file.h"

namespace trinero {

// One card picture read from a Windows bitmap: its 89 x 105 image when the
// outcome is ok, else why not (the file could not be opened, was not a valid
// bitmap or not of that size) and a null image.
struct CardPicture {
  QImage image;
  FileOutcome<BitmapProblem> outcome;
};
CardPicture loadBitmap(const QString& path);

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
