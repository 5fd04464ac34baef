// accessible_table.cpp: the accessible interfaces of the table and their factory. A
// screen reader learns what a sighted player sees and no more: the number label and
// face image inside a card are never exposed, so even the toolkit's own events about
// them carry nothing.
#include "ui/accessible_table.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QWidget>

#include "ui/announcement_board.h"
#include "ui/table_words.h"

namespace trinero {

namespace {

// The window a control lies in, when that window shows a table.
TableView* viewOf(const QWidget* widget) {
  return widget ? dynamic_cast<TableView*>(widget->window()) : nullptr;
}

// What a control on the table stands for. Anything not named here, and everything
// inside a card, a score panel or the banner, stands for nothing.
enum class Kind { Nothing, Card, Score, Marker, Banner };
struct Identity {
  Kind kind = Kind::Nothing;
  int index = 0;  // the card's position or the player
};

Identity identify(const QWidget* control) {
  const TableView* view = viewOf(control);
  if (!view) return {};
  const TableControls& c = view->controls();
  for (int p = 0; p < kCards; ++p) {
    if (c.cards[p] == control) return {Kind::Card, p};
  }
  for (int player = 0; player < kPlayers; ++player) {
    if (c.scores[player] == control) return {Kind::Score, player};
    if (c.markers[player] == control) return {Kind::Marker, player};
  }
  if (c.banner == control) return {Kind::Banner, 0};
  return {};
}

// Neither the board nor its notifications take room or show: a screen reader's review
// of the window passes them by, and their states never change.
QAccessible::State unseen() {
  QAccessible::State s;
  s.invisible = true;
  return s;
}

class BoardInterface : public QAccessibleObject {
 public:
  explicit BoardInterface(AnnouncementBoard* board) : QAccessibleObject(board), board_(board) {}

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(board_->parent());
  }
  int childCount() const override { return kNotifications; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= kNotifications) return nullptr;
    return QAccessible::queryAccessibleInterface(board_->note(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child ? board_->indexOf(child->object()) : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text) const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::StatusBar; }
  QAccessible::State state() const override { return unseen(); }
  QRect rect() const override { return {}; }

 private:
  AnnouncementBoard* const board_;  // the interface lives no longer than its object
};

class NotificationInterface : public QAccessibleObject {
 public:
  explicit NotificationInterface(Notification* note) : QAccessibleObject(note), note_(note) {}

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(note_->parent());
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? note_->text() : QString();
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return unseen(); }
  QRect rect() const override { return {}; }

 private:
  Notification* const note_;
};

// A control of the table. What it exposes is decided at every call, so a control
// that was asked for before the window knew it (a label asks as its text is set)
// still speaks for what it is once known.
class TableControl : public QAccessibleWidget {
 public:
  explicit TableControl(QWidget* control) : QAccessibleWidget(control) {}

  // What lies inside a control is no object at all for a screen reader: the toolkit
  // sends no event about it, so its showing, hiding and locking cost a screen reader
  // nothing.
  bool isValid() const override {
    return QAccessibleWidget::isValid() && identify(widget()).kind != Kind::Nothing;
  }

  QAccessible::Role role() const override {
    switch (identify(widget()).kind) {
      case Kind::Card:
        return QAccessible::Button;
      case Kind::Score:
      case Kind::Marker:
      case Kind::Banner:
        return QAccessible::StaticText;
      case Kind::Nothing:
        break;
    }
    return QAccessible::NoRole;
  }

  QString text(QAccessible::Text t) const override {
    const TableView* view = viewOf(widget());
    if (t != QAccessible::Name || !view) return {};
    const Identity id = identify(widget());
    const TableSnapshot table = view->snapshot();
    switch (id.kind) {
      case Kind::Card:
        return cardName(table, id.index);
      case Kind::Score:
        return scoreName(table, id.index);
      case Kind::Marker:
        return markerName(table, id.index);
      case Kind::Banner:
        return bannerName(table);
      case Kind::Nothing:
        break;
    }
    return {};
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = false;
    s.focused = false;
    const Identity id = identify(widget());
    switch (id.kind) {
      case Kind::Nothing:
        s.invisible = true;
        break;
      case Kind::Card:
        s.disabled = lockedCard(id.index);
        break;
      case Kind::Banner:
        // Shown or hidden, it stays in place for a screen reader and says nothing
        // while hidden: a screen reader keeps the visible state it first read.
        s.invisible = false;
        break;
      case Kind::Score:
      case Kind::Marker:
        break;
    }
    return s;
  }

  // Nothing inside a control is exposed: not a card's number label or face image, not
  // the labels inside a score panel or the banner.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation) const override {
    return {};
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface && identify(widget()).kind == Kind::Card) {
      return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
  }

  // An unlocked card can be pressed, and pressing it is a click on it.
  QStringList actionNames() const override {
    const Identity id = identify(widget());
    if (id.kind == Kind::Card && !lockedCard(id.index)) return {pressAction()};
    return {};
  }
  void doAction(const QString& action) override {
    if (action != pressAction() || !actionNames().contains(action)) return;
    if (TableView* view = viewOf(widget())) view->pressCard(identify(widget()).index);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  bool lockedCard(int p) const {
    const TableView* view = viewOf(widget());
    return !view || view->snapshot().cards[p].locked;
  }
};

// The area that holds the table. Its children are the table's controls in reading
// order, whatever order they lie in on the screen, then the notifications' board.
class TableClient : public QAccessibleWidget {
 public:
  explicit TableClient(QWidget* client) : QAccessibleWidget(client, QAccessible::Client) {}

  int childCount() const override { return static_cast<int>(children().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QObject*> list = children();
    if (index < 0 || index >= list.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(list[index]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return static_cast<int>(children().indexOf(child->object()));
  }
  // The one on top wins: the banner, when it shows, before the cards under it.
  QAccessibleInterface* childAt(int x, int y) const override {
    const TableView* view = viewOf(widget());
    if (!view) return nullptr;
    const bool bannerShown = view->snapshot().banner;
    const QList<QWidget*> list = readingOrder(view->controls());
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
      if (*it == view->controls().banner && !bannerShown) continue;
      QAccessibleInterface* control = QAccessible::queryAccessibleInterface(*it);
      if (control && control->rect().contains(x, y)) return control;
    }
    return nullptr;
  }

 private:
  QList<QObject*> children() const {
    QList<QObject*> list;
    const TableView* view = viewOf(widget());
    if (!view) return list;
    for (QWidget* control : readingOrder(view->controls())) list << control;
    if (view->controls().board) list << view->controls().board;
    return list;
  }
};

bool onTable(const QWidget* widget) {
  const TableView* view = viewOf(widget);
  if (!view) return false;
  for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
    if (w == view->controls().table) return true;
    if (w->isWindow()) break;
  }
  return false;
}

QAccessibleInterface* tableFactory(const QString&, QObject* object) {
  if (auto* board = qobject_cast<AnnouncementBoard*>(object)) return new BoardInterface(board);
  if (auto* note = qobject_cast<Notification*>(object)) return new NotificationInterface(note);
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  const TableView* view = viewOf(widget);
  if (view && widget == view->controls().table) return new TableClient(widget);
  if (onTable(widget)) return new TableControl(widget);
  return nullptr;
}

}  // namespace

std::array<QWidget*, kTableControls> inReadingOrder(const TableControls& c) {
  std::array<QWidget*, kTableControls> order{};
  for (int p = 0; p < kCards; ++p) order[static_cast<std::size_t>(p)] = c.cards[p];
  for (int player = 0; player < kPlayers; ++player) {
    order[static_cast<std::size_t>(markerControl(player))] = c.markers[player];
    order[static_cast<std::size_t>(scoreControl(player))] = c.scores[player];
  }
  order[static_cast<std::size_t>(kBannerControl)] = c.banner;
  return order;
}

QList<QWidget*> readingOrder(const TableControls& c) {
  QList<QWidget*> list;
  for (QWidget* control : inReadingOrder(c)) {
    if (control) list << control;
  }
  return list;
}

void installTableInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(tableFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace trinero
