// card_controls.cpp: painting and clicking of the card widgets.
#include "ui/card_controls.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace trinero {

bool ClickTracker::press(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  e->accept();
  return pressed_;
}

bool ClickTracker::release(QMouseEvent* e, const QRect& area) {
  const bool click =
      pressed_ && e->button() == Qt::LeftButton && area.contains(e->position().toPoint());
  pressed_ = false;
  e->accept();
  return click;
}

RaisedPanel::RaisedPanel(const char* name, QRect geometry, QWidget* parent) : QFrame(parent) {
  setObjectName(QString::fromLatin1(name));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setGeometry(geometry);
}

void RaisedPanel::mousePressEvent(QMouseEvent* e) {
  if (tracker_.press(e)) clickBegun();
}
void RaisedPanel::mouseReleaseEvent(QMouseEvent* e) {
  if (tracker_.release(e, rect())) clickEnded();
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
  if (tracker_.press(e)) clickBegun();
}
void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  if (tracker_.release(e, rect())) clickEnded();
}

CardPanel::CardPanel(const char* name, int position, QRect geometry, QWidget* parent)
    : RaisedPanel(name, geometry, parent), position_(position) {}

CardFace::CardFace(const char* name, int position, QRect geometry, QWidget* parent)
    : PictureBox(name, geometry, parent), position_(position) {}

CardNumber::CardNumber(const char* name, int position, QRect geometry, QWidget* parent)
    : QLabel(parent), position_(position) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(geometry);
}

void CardNumber::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  const QRect ink = QFontMetrics(font()).tightBoundingRect(text());
  QRect line = contentsRect();
  line.setLeft(line.left() + (line.width() - ink.width()) / 2 - ink.left());
  // Upright, the line is centred as a label centres it.
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace trinero
