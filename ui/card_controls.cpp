// card_controls.cpp: painting and clicking of the card widgets.
#include "ui/card_controls.h"

#include <QMouseEvent>
#include <QPainter>

namespace trinero {

void ClickTracker::press(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  e->accept();
}

void ClickTracker::release(QMouseEvent* e, const QRect& area) {
  const bool click =
      pressed_ && e->button() == Qt::LeftButton && area.contains(e->position().toPoint());
  pressed_ = false;
  e->accept();
  if (click && onClick) onClick();
}

RaisedPanel::RaisedPanel(const char* name, QRect geometry, QWidget* parent) : QFrame(parent) {
  setObjectName(QString::fromLatin1(name));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setGeometry(geometry);
}

void RaisedPanel::mousePressEvent(QMouseEvent* e) {
  click.press(e);
}
void RaisedPanel::mouseReleaseEvent(QMouseEvent* e) {
  click.release(e, rect());
}

PictureBox::PictureBox(const char* name, QRect geometry, QWidget* parent) : QWidget(parent) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(geometry);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureBox::setPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
  click.press(e);
}
void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  click.release(e, rect());
}

}  // namespace trinero
