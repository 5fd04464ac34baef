// card_controls.h: the widgets a card is made of: the raised panel that is its
// back, the face image lying on it and the number on the face. Each knows the
// card's position; the panel and the face report a click with it.
#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QWidget>

namespace trinero {

// A click as the old toolkit knew it: left button pressed and released on the
// same control.
class ClickTracker {
 public:
  // True when this press begins a click.
  bool press(QMouseEvent* e);
  // True when this release ends a click inside `area`.
  bool release(QMouseEvent* e, const QRect& area);

 private:
  bool pressed_ = false;
};

// A raised panel with no caption, as the cards and the score panels are. It
// takes the mouse: a press on it never reaches what lies beneath.
class RaisedPanel : public QFrame {
  Q_OBJECT

 public:
  RaisedPanel(const char* name, QRect geometry, QWidget* parent);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  // Called when a click on the panel begins, and when it ends.
  virtual void clickBegun() {}
  virtual void clickEnded() {}

 private:
  ClickTracker tracker_;
};

// An image control: paints its picture at its top left, unscaled, and
// nothing while it has none. Pictures are shared, never copied.
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  PictureBox(const char* name, QRect geometry, QWidget* parent);

  const QImage& picture() const { return picture_; }
  void setPicture(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  // Called when a click on the image begins, and when it ends.
  virtual void clickBegun() {}
  virtual void clickEnded() {}

 private:
  QImage picture_;
  ClickTracker tracker_;
};

// The card itself, `Pnl_card_p`: its back, which shows while it lies face down.
class CardPanel : public RaisedPanel {
  Q_OBJECT

 public:
  CardPanel(const char* name, int position, QRect geometry, QWidget* parent);
  int position() const { return position_; }
  // A click on the card by other means than the mouse (a screen reader's
  // press); a locked card takes none, as with the mouse.
  void click() {
    if (isEnabled()) emit clicked(position_);
  }

 signals:
  // The button went down on the card: a click, and its sound, may follow.
  void pressed();
  void clicked(int position);

 protected:
  void clickBegun() override { emit pressed(); }
  void clickEnded() override { click(); }

 private:
  const int position_;
};

// The card's face image, `Img_cpic_p`, filling its panel; a click on it is a
// click on the card.
class CardFace : public PictureBox {
  Q_OBJECT

 public:
  CardFace(const char* name, int position, QRect geometry, QWidget* parent);
  int position() const { return position_; }

 signals:
  void pressed();
  void clicked(int position);

 protected:
  void clickBegun() override { emit pressed(); }
  void clickEnded() override { emit clicked(position_); }

 private:
  const int position_;
};

// The card's number, `Lbl_nbr_p`, in the white square on its face. It takes no
// click of its own.
class CardNumber : public QLabel {
  Q_OBJECT

 public:
  CardNumber(const char* name, int position, QRect geometry, QWidget* parent);
  int position() const { return position_; }

 protected:
  // Centred on its ink, not on the room its characters take: a "1" whose face
  // leaves more room right of it than left still stands in the middle.
  void paintEvent(QPaintEvent* e) override;

 private:
  const int position_;
};

}  // namespace trinero
