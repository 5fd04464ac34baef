// accessibility.cpp: the accessible interfaces of the table and the events that tell a
// screen reader what changed. A screen reader learns what a sighted player sees and no
// more: the number label and face image inside a card are never exposed, so even the
// toolkit's own events about them carry nothing.
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "ui/form1.h"

namespace trinero {

namespace {

const QString kClientName = QStringLiteral("Client");
const QString kCardPrefix = QStringLiteral("Pnl_card_");

// The table's controls in the order a screen reader reads them: the cards row by row,
// then each player's marker and score panel, then the banner, which lies on top.
QStringList readingOrderNames() {
  QStringList names;
  for (int p = 0; p < kCards; ++p) names << kCardPrefix + QString::number(p);
  names << QStringLiteral("Lbl_turn_0") << QStringLiteral("Panel1") << QStringLiteral("Lbl_turn_1")
        << QStringLiteral("Panel2") << QStringLiteral("Pnl_bf");
  return names;
}

const QStringList& readingOrder() {
  static const QStringList names = readingOrderNames();
  return names;
}

QString labelText(const QWidget* parent, const QString& name) {
  const auto* label = parent->findChild<const QLabel*>(name, Qt::FindDirectChildrenOnly);
  return label ? label->text() : QString();
}

// What a control on the table stands for, from its name. Anything not named here, and
// everything inside a card, a score panel or the banner, stands for nothing.
enum class Kind { Nothing, Card, Score, Marker, Banner };
struct Identity {
  Kind kind = Kind::Nothing;
  int index = 0;  // the card's position or the player
};

Identity identify(const QWidget* control) {
  const QString name = control->objectName();
  if (name.startsWith(kCardPrefix)) {
    bool ok = false;
    const int p = QStringView(name).mid(kCardPrefix.size()).toInt(&ok);
    if (ok && p >= 0 && p < kCards) return {Kind::Card, p};
  }
  for (int player = 0; player < kPlayers; ++player) {
    if (name == QStringLiteral("Panel%1").arg(player + 1)) return {Kind::Score, player};
    if (name == QStringLiteral("Lbl_turn_%1").arg(player)) return {Kind::Marker, player};
  }
  if (name == QStringLiteral("Pnl_bf")) return {Kind::Banner, 0};
  return {};
}

QString markerName(const QWidget* marker, int player) {
  const auto* label = qobject_cast<const QLabel*>(marker);
  const QString shown = label ? label->text() : QString();
  const QString other =
      labelText(marker->parentWidget(), QStringLiteral("Lbl_turn_%1").arg(kPlayers - 1 - player));
  const QString side = QStringLiteral("%1P").arg(player + 1);
  if (shown == QStringLiteral("●")) return side + QStringLiteral("の番");
  if (shown == QStringLiteral("★")) {
    // Both players' stars mean a draw.
    return other == shown ? side + QStringLiteral(" 引き分け") : side + QStringLiteral("の勝ち");
  }
  return {};
}

// A control of the table. What it exposes is decided from its name at every call, so a
// control that was asked for before it was named (a label asks as its text is set) still
// speaks for what it is once named.
class TableControl : public QAccessibleWidget {
 public:
  explicit TableControl(QWidget* control) : QAccessibleWidget(control) {}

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
    if (t != QAccessible::Name) return {};
    const Identity id = identify(widget());
    switch (id.kind) {
      case Kind::Card:
        return cardNameOf(id.index);
      case Kind::Score:
        return QStringLiteral("%1P %2点")
            .arg(id.index + 1)
            .arg(labelText(widget(), QStringLiteral("Lbl_pnt_%1").arg(id.index)));
      case Kind::Marker:
        return markerName(widget(), id.index);
      case Kind::Banner:
        return widget()->isHidden() ? QString() : labelText(widget(), QStringLiteral("Lbl_bf"));
      case Kind::Nothing:
        break;
    }
    return {};
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = false;
    s.focused = false;
    // A control that says nothing is not there for a screen reader.
    if (text(QAccessible::Name).isEmpty()) s.invisible = true;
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

  // An enabled card can be pressed, and pressing it is a click on it.
  QStringList actionNames() const override {
    if (identify(widget()).kind == Kind::Card && widget()->isEnabled()) return {pressAction()};
    return {};
  }
  void doAction(const QString& action) override {
    if (action != pressAction() || !actionNames().contains(action)) return;
    if (auto* form = dynamic_cast<TForm1*>(widget()->window())) form->Pnl_card_Click(widget());
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QString cardNameOf(int p) const {
    const auto* number = widget()->findChild<const QLabel*>(QStringLiteral("Lbl_nbr_%1").arg(p),
                                                            Qt::FindDirectChildrenOnly);
    const QString shown = number && !number->isHidden() ? number->text() : QString();
    const auto* form = dynamic_cast<const TForm1*>(widget()->window());
    const bool taken = form && form->game().state().card_taken[p] == 1;
    return cardName(p, shown, taken);
  }
};

// The area that holds the table. Its children are the table's controls in reading
// order, whatever order they lie in on the screen.
class TableClient : public QAccessibleWidget {
 public:
  explicit TableClient(QWidget* client) : QAccessibleWidget(client, QAccessible::Client) {}

  int childCount() const override { return static_cast<int>(controls().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> list = controls();
    if (index < 0 || index >= list.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(list[index]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return static_cast<int>(controls().indexOf(qobject_cast<QWidget*>(child->object())));
  }
  // The one on top wins: the banner, when it shows, before the cards under it.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QList<QWidget*> list = controls();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
      QAccessibleInterface* control = QAccessible::queryAccessibleInterface(*it);
      if (control && !control->state().invisible && control->rect().contains(x, y)) {
        return control;
      }
    }
    return nullptr;
  }

 private:
  QList<QWidget*> controls() const {
    QList<QWidget*> list;
    for (const QString& name : readingOrder()) {
      if (auto* control = widget()->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)) {
        list << control;
      }
    }
    return list;
  }
};

bool onTable(const QWidget* widget) {
  for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
    if (w->objectName() == kClientName) return true;
    if (w->isWindow()) break;
  }
  return false;
}

QAccessibleInterface* tableFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (widget->objectName() == kClientName) return new TableClient(widget);
  if (onTable(widget)) return new TableControl(widget);
  return nullptr;
}

}  // namespace

void installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(tableFactory);
    return true;
  }();
  (void)installed;
}

QString cardName(int p, const QString& shownNumber, bool taken) {
  QString name = QStringLiteral("カード %1（%2行 %3列）")
                     .arg(p + 1)
                     .arg(p / kColumns + 1)
                     .arg(p % kColumns + 1);
  if (shownNumber.isEmpty()) return name + QStringLiteral("裏向き");
  name += QStringLiteral(": ") + shownNumber;
  if (taken) name += QStringLiteral(" 取得済み");
  return name;
}

void TableAnnouncer::announce() {
  if (!QAccessible::isActive()) {
    told_.clear();
    return;
  }
  // A screen reader that has just come has been told nothing: every name is news.
  const bool first = told_.isEmpty();
  if (first) {
    for (const QString& name : readingOrder()) {
      if (auto* control = form_->findChild<QWidget*>(name))
        told_.push_back({control, {}, false, false});
    }
  }
  for (Told& told : told_) {
    if (!told.control) continue;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(told.control);
    if (!iface) continue;
    const QString name = iface->text(QAccessible::Name);
    const bool showing = !iface->state().invisible;
    const bool hidden = told.control->isHidden();
    if (first || name != told.name) {
      QAccessibleEvent changed(told.control, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&changed);
    }
    // A marker that empties or fills leaves or joins the table for a screen reader
    // while its label stays shown; the toolkit announces only a widget shown or hidden.
    if (!first && showing != told.showing && hidden == told.hidden) {
      QAccessibleEvent shown(told.control,
                             showing ? QAccessible::ObjectShow : QAccessible::ObjectHide);
      QAccessible::updateAccessibility(&shown);
    }
    told.name = name;
    told.showing = showing;
    told.hidden = hidden;
  }
}

}  // namespace trinero
