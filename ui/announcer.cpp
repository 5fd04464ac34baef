// announcer.cpp: what a screen reader is told after each event, and when: the news
// in the notifications that take turns, the names that changed, the status of the
// focused area, and the forgetting of cards turned back.
#include "ui/announcer.h"

#include <QAccessible>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "ui/accessible_table.h"
#include "ui/table_words.h"

namespace trinero {

bool AccessibilityBridgeLine::listening() const {
  return QAccessible::isActive();
}

void AccessibilityBridgeLine::send(QAccessibleEvent& event) {
  QAccessible::updateAccessibility(&event);
}

TableAnnouncer::TableAnnouncer(const TableView& view, Schedule& schedule, ScreenReaderLine& line)
    : view_(view),
      schedule_(schedule),
      line_(line),
      settle_(schedule.oneShot([this] { showUnshown(); })),
      forget_(schedule.oneShot([this] { forgetDue(); })) {}

void TableAnnouncer::announce() {
  if (!view_.controls().board) return;
  const TableSnapshot now = view_.snapshot();
  const std::optional<TableSnapshot> before = std::exchange(last_, now);
  // Whether or not a screen reader listens now, what the notifications told of a
  // card turned back is not kept for long: one that comes later must not read it.
  if (before) forgetSoon(*before, now);
  if (!line_.listening()) {
    tellStatus(now);
    newListener_ = true;
    return;
  }
  // The news first: a screen reader overrun by the changes of a whole table at once
  // (a new deal changes every card) drops what comes behind them.
  if (before) tell(describeChange(*before, now), *before, now);
  tellNames(now);
  // The focused area's status last: a screen reader speaks its change too, after
  // the news it follows.
  tellStatus(now);
  newListener_ = false;
}

// A screen reader that has just come has been told nothing: every name is news. The
// names come from this event's snapshot, as the controls' own interfaces make them.
void TableAnnouncer::tellNames(const TableSnapshot& now) {
  const std::array<QString, kTableControls> names = controlNames(now);
  const std::array<QWidget*, kTableControls> controls = inReadingOrder(view_.controls());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!controls[i] || (!newListener_ && names[i] == names_[i])) continue;
    QAccessibleEvent changed(controls[i], QAccessible::NameChanged);
    line_.send(changed);
  }
  names_ = names;
}

// The area around the table holds the focus: it tells the game and how it stands,
// ready for a screen reader that comes later.
void TableAnnouncer::tellStatus(const TableSnapshot& now) {
  QWidget* area = view_.controls().area;
  if (!area) return;
  const QString title = spokenMessage(gameTitle());
  if (area->accessibleName() != title) area->setAccessibleName(title);
  const QString status = spokenMessage(tableStatus(now));
  if (area->accessibleDescription() != status) area->setAccessibleDescription(status);
}

void TableAnnouncer::tell(const QString& news, const TableSnapshot& before,
                          const TableSnapshot& now) {
  if (news.isEmpty()) return;
  showUnshown();
  Notification* note = board().note(nextNote_);
  note->setText(spokenMessage(news), cardsTold(before, now));
  forgetAt_[static_cast<std::size_t>(nextNote_)].reset();
  unshown_ = note;
  nextNote_ = (nextNote_ + 1) % kNotifications;
  // After a new deal the news waits until a screen reader has taken in the changes.
  if (now.deals != before.deals) {
    settle_->start(kSettle);
  } else {
    showUnshown();
  }
}

void TableAnnouncer::showUnshown() {
  settle_->stop();
  Notification* note = std::exchange(unshown_, nullptr);
  if (!note || !line_.listening()) return;
  // The name first, so that a screen reader that read this notification before
  // forgets its old text, then the showing that has it spoken.
  QAccessibleEvent renamed(note, QAccessible::NameChanged);
  line_.send(renamed);
  QAccessibleEvent shown(note, QAccessible::ObjectShow);
  line_.send(shown);
}

void TableAnnouncer::forgetSoon(const TableSnapshot& before, const TableSnapshot& now) {
  // A new deal: what the notifications told was of the last game.
  if (now.deals != before.deals) {
    forgetAll();
    return;
  }
  // Each notification that tells a card now face down is kept a while of its own, so
  // that a screen reader running late still speaks it, and then emptied; a brisk game
  // does not put that off.
  const Instant at = schedule_.now() + kForget;
  for (int i = 0; i < kNotifications; ++i) {
    auto& forgetAt = forgetAt_[static_cast<std::size_t>(i)];
    const QList<int>& told = board().note(i)->cardsTold();
    if (!forgetAt &&
        std::any_of(told.begin(), told.end(), [&](int p) { return !now.cards[p].faceUp; })) {
      forgetAt = at;
    }
  }
  if (!forget_->isActive()) forgetDue();
}

// Empties the notifications whose time is up, and waits for the next one's.
void TableAnnouncer::forgetDue() {
  const Instant now = schedule_.now();
  std::optional<Instant> next;
  for (int i = 0; i < kNotifications; ++i) {
    auto& forgetAt = forgetAt_[static_cast<std::size_t>(i)];
    if (!forgetAt) continue;
    if (*forgetAt <= now) {
      forgetAt.reset();
      empty(i);
    } else if (!next || *forgetAt < *next) {
      next = forgetAt;
    }
  }
  if (next) forget_->start(std::chrono::ceil<std::chrono::milliseconds>(*next - now));
}

// What a player saw, the player remembers; the table does not keep it written down.
void TableAnnouncer::forgetAll() {
  forget_->stop();
  forgetAt_.fill(std::nullopt);
  // News still waiting to be shown is of the last game too.
  settle_->stop();
  unshown_ = nullptr;
  for (int i = 0; i < kNotifications; ++i) {
    if (!board().note(i)->text().isEmpty()) empty(i);
  }
}

void TableAnnouncer::empty(int i) {
  Notification* note = board().note(i);
  note->setText({}, {});
  QAccessibleEvent emptied(note, QAccessible::NameChanged);
  line_.send(emptied);
}

}  // namespace trinero
