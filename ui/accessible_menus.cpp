// accessible_menus.cpp: a menu title or item for a screen reader. The toolkit names
// a menu item by its caption; ours are named by menu_words.h, and everything else
// (where the item lies, whether it is marked, greyed or open, what pressing it does)
// is the item's own, read from the action and the menu bar or menu it is in.
#include "ui/accessible_menus.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

#include "ui/menu_words.h"

namespace trinero {

namespace {

// What a menu entry is called: its menu's object name for a menu title.
QString entryName(const QAction* action) {
  const QString own = menuName(action->objectName());
  if (!own.isEmpty() || !action->menu()) return own;
  return menuName(action->menu()->objectName());
}

// The menu bar or menu the action is shown in.
QWidget* ownerOf(const QAction* action) {
  for (QObject* object : action->associatedObjects()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if ((qobject_cast<QMenuBar*>(widget) || qobject_cast<QMenu*>(widget)) &&
        widget->actions().contains(const_cast<QAction*>(action))) {
      return widget;
    }
  }
  return nullptr;
}

class MenuEntry : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuEntry(QAction* action, QWidget* owner) : action_(action), owner_(owner) {}

  bool isValid() const override { return action_ && owner_; }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }

  QAccessibleInterface* parent() const override {
    return owner_ ? QAccessible::queryAccessibleInterface(owner_) : nullptr;
  }
  // A menu title holds its menu.
  int childCount() const override { return submenu() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && submenu() ? QAccessible::queryAccessibleInterface(submenu()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && submenu() && child->object() == submenu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* menu = child(0);
    return menu && menu->rect().contains(x, y) ? menu : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !action_) return {};
    const QString name = entryName(action_);
    return name.isEmpty() ? QString(action_->text()).remove(u'&') : name;
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    QRect place;
    if (auto* bar = qobject_cast<QMenuBar*>(owner_)) place = bar->actionGeometry(action_);
    if (auto* menu = qobject_cast<QMenu*>(owner_)) place = menu->actionGeometry(action_);
    return place.translated(owner_->mapToGlobal(QPoint(0, 0)));
  }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.invisible = !owner_->isVisible() || !action_->isVisible();
    QAction* active = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(owner_)) active = bar->activeAction();
    if (auto* menu = qobject_cast<QMenu*>(owner_)) active = menu->activeAction();
    s.focused = active == action_;
    s.hotTracked = owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, owner_);
    s.disabled = !action_->isEnabled();
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    s.hasPopup = submenu() != nullptr;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                             : nullptr;
  }
  // A menu title opens or closes its menu; an item is chosen.
  QStringList actionNames() const override {
    return {submenu() ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    if (!isValid() || !action_->isEnabled() || !actionNames().contains(name)) return;
    if (name == pressAction()) {
      action_->trigger();
    } else if (submenu()->isVisible()) {
      submenu()->hide();
    } else if (auto* bar = qobject_cast<QMenuBar*>(owner_)) {
      bar->setActiveAction(action_);
    } else if (auto* menu = qobject_cast<QMenu*>(owner_)) {
      menu->setActiveAction(action_);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QMenu* submenu() const { return action_ ? action_->menu() : nullptr; }

  QPointer<QAction> action_;
  QPointer<QWidget> owner_;
};

QAccessibleInterface* menuFactory(const QString&, QObject* object) {
  auto* action = qobject_cast<QAction*>(object);
  if (!action || entryName(action).isEmpty()) return nullptr;
  QWidget* owner = ownerOf(action);
  return owner ? new MenuEntry(action, owner) : nullptr;
}

}  // namespace

void installMenuInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(menuFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace trinero
