// card_controls.h: the widgets a card is made of: the raised panel that is its
// back, and the face image lying on it. Both report a click with the card's Tag.
#pragma once

#include <QFrame>
#include <QImage>
#include <QWidget>
#include <functional>

namespace trinero {

// A click as the old toolkit knew it: left button pressed and released on the
// same control.
class ClickTracker {
 public:
  std::function<void()> onClick;
  void press(QMouseEvent* e);
  void release(QMouseEvent* e, const QRect& area);

 private:
  bool pressed_ = false;
};

// A raised panel with no caption, as the cards and the score panels are.
class RaisedPanel : public QFrame {
 public:
  RaisedPanel(const char* name, QRect geometry, QWidget* parent);
  ClickTracker click;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// An image control: paints its picture at its top left, unscaled, and
// nothing while it has none. Pictures are shared, never copied.
class PictureBox : public QWidget {
 public:
  PictureBox(const char* name, QRect geometry, QWidget* parent);
  ClickTracker click;

  const QImage& picture() const { return picture_; }
  void setPicture(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QImage picture_;
};

}  // namespace trinero
