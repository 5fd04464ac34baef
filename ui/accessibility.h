// accessibility.h: the table as a screen reader meets it. Every card is a button named
// with its place and what shows on it; the points, turn markers and banner say what
// they mean; nothing of a face-down card, its number or its picture, is exposed.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace trinero {

// Gives the table's controls their accessible interfaces. The window calls it before
// it builds its first control; it installs once per program.
void installAccessibility();

// What a screen reader says for card p (0..19): "カード 8（2行 3列）" from its place in
// reading order, then "裏向き" while it is face down, or the number it shows, and
// "取得済み" once its pair is taken. `shownNumber` is empty while it is face down.
QString cardName(int p, const QString& shownNumber, bool taken);

// Tells a screen reader what an event changed. The window calls announce() when
// each event has been handled, so what is told is the table as the player now sees
// it: each card, score panel, marker or the banner whose accessible name differs
// from what was last told gets a name-change event, and a marker that empties or
// fills a show or hide event. Locking and unlocking need no call: the toolkit sends
// the state-change event of a widget enabled or disabled itself.
class TableAnnouncer {
 public:
  explicit TableAnnouncer(QWidget* form) : form_(form) {}
  void announce();

 private:
  struct Told {
    QPointer<QWidget> control;
    QString name;
    bool showing = false;
    bool hidden = false;
  };
  QWidget* form_;
  QList<Told> told_;
};

}  // namespace trinero
