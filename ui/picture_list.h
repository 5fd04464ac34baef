// picture_list.h: the window's list of the ten card pictures, picture k as
// image k, as loadBitmap reads them at start-up.
#pragma once

#include <QImage>
#include <QObject>
#include <QVector>

namespace trinero {

// A Qt object of its own, so that it can be found by type among the window's children.
class PictureList : public QObject {
  Q_OBJECT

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
