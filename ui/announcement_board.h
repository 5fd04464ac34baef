// announcement_board.h: where the news of each event waits for a screen reader: a
// holder no one sees, under the table, with a few notifications that take turns.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <array>

namespace trinero {

// How many notifications take turns: a screen reader reads a notification's text
// when it comes to its event, which may be after the next event; the text it reads
// must still be that event's.
inline constexpr int kNotifications = 8;

// One notification: its text, and the cards whose numbers the text tells.
class Notification : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  const QString& text() const { return text_; }
  const QList<int>& cardsTold() const { return cardsTold_; }
  void setText(const QString& text, const QList<int>& cardsTold) {
    text_ = text;
    cardsTold_ = cardsTold;
  }

 private:
  QString text_;
  QList<int> cardsTold_;
};

// The notifications' holder, a status bar for a screen reader: it speaks a
// notification in a status bar by its text alone.
class AnnouncementBoard : public QObject {
  Q_OBJECT

 public:
  explicit AnnouncementBoard(QObject* table) : QObject(table) {
    for (Notification*& note : notes_) note = new Notification(this);
  }
  Notification* note(int i) const { return notes_[static_cast<std::size_t>(i)]; }
  int indexOf(const QObject* note) const {
    for (int i = 0; i < kNotifications; ++i) {
      if (notes_[static_cast<std::size_t>(i)] == note) return i;
    }
    return -1;
  }

 private:
  std::array<Notification*, kNotifications> notes_{};
};

}  // namespace trinero
