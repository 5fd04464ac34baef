// accessibility.cpp: the accessible interfaces of the table and the events that tell a
// screen reader what changed. A screen reader learns what a sighted player sees and no
// more: the number label and face image inside a card are never exposed, so even the
// toolkit's own events about them carry nothing.
#include "ui/accessibility.h"

#include <QAccessible>
#ifdef TRINERO_SESSION_BUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "ui/card_controls.h"

namespace trinero {

namespace {

// How long a notification waits after a new deal, and how long one that tells the
// number of a card turned back is kept.
constexpr int kSettleMs = 1500;
constexpr int kForgetMs = 5000;
// How long start-up waits for the session to name its accessibility bus.
constexpr int kBusAnswerMs = 1000;

const QString kTitle = QStringLiteral("トリネロ 神経衰弱");
// Ends what a screen reader speaks as a message. Orca puts a full stop after a final
// letter or digit, and Japanese speech reads a full stop aloud ("ピリオド"); after an
// ideographic space it puts none, and speech reads the space as the pause it is.
const QString kSpokenEnd = QStringLiteral("\u3000");

QString side(int player) {
  return QStringLiteral("%1P").arg(player + 1);
}

// The table's controls in the order a screen reader reads them: the cards row by row,
// then each player's marker and score panel, then the banner, which lies on top.
QList<QWidget*> readingOrder(const TableControls& c) {
  QList<QWidget*> list;
  for (QWidget* card : c.cards) list << card;
  for (int player = 0; player < kPlayers; ++player) list << c.markers[player] << c.scores[player];
  list << c.banner;
  list.removeAll(nullptr);
  return list;
}

const TableView* viewOf(const QWidget* widget) {
  return widget ? dynamic_cast<const TableView*>(widget->window()) : nullptr;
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

// The notifications' holder: a status bar no one sees, under the table. A screen
// reader speaks a notification in a status bar by its text alone.
class AnnouncementBoard : public QObject {
 public:
  explicit AnnouncementBoard(QObject* table) : QObject(table) {
    for (int i = 0; i < kNotifications; ++i) notes_[i] = new QObject(this);
  }
  QObject* note(int i) const { return notes_[i]; }
  int indexOf(const QObject* note) const {
    for (int i = 0; i < kNotifications; ++i) {
      if (notes_[i] == note) return i;
    }
    return -1;
  }
  QString text(int i) const { return texts_[i]; }
  // Its text and the cards whose numbers it tells.
  void setText(int i, const QString& text, const QList<int>& cards) {
    texts_[i] = text;
    cards_[i] = cards;
  }
  const QList<int>& cards(int i) const { return cards_[i]; }

 private:
  std::array<QObject*, kNotifications> notes_{};
  std::array<QString, kNotifications> texts_{};
  std::array<QList<int>, kNotifications> cards_{};
};

AnnouncementBoard* boardOf(const QObject* table) {
  if (!table) return nullptr;
  for (QObject* child : table->children()) {
    if (auto* board = dynamic_cast<AnnouncementBoard*>(child)) return board;
  }
  return nullptr;
}

AnnouncementBoard* boardHolding(const QObject* note) {
  return note ? dynamic_cast<AnnouncementBoard*>(note->parent()) : nullptr;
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
  explicit BoardInterface(AnnouncementBoard* board) : QAccessibleObject(board) {}
  AnnouncementBoard* board() const { return static_cast<AnnouncementBoard*>(object()); }

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(board()->parent());
  }
  int childCount() const override { return kNotifications; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= kNotifications) return nullptr;
    return QAccessible::queryAccessibleInterface(board()->note(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child ? board()->indexOf(child->object()) : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text) const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::StatusBar; }
  QAccessible::State state() const override { return unseen(); }
  QRect rect() const override { return {}; }
};

class NotificationInterface : public QAccessibleObject {
 public:
  explicit NotificationInterface(QObject* note) : QAccessibleObject(note) {}

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(object()->parent());
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    const AnnouncementBoard* board = boardHolding(object());
    if (t != QAccessible::Name || !board) return {};
    return board->text(board->indexOf(object()));
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return unseen(); }
  QRect rect() const override { return {}; }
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
    const TableSnapshot table = TableSnapshot::of(*view);
    switch (id.kind) {
      case Kind::Card:
        return cardName(id.index, table.cards[id.index]);
      case Kind::Score:
        return QStringLiteral("%1 %2点").arg(side(id.index)).arg(table.points[id.index]);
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
    switch (identify(widget()).kind) {
      case Kind::Nothing:
        s.invisible = true;
        break;
      case Kind::Banner:
        // Shown or hidden, it stays in place for a screen reader and says nothing
        // while hidden: a screen reader keeps the visible state it first read.
        s.invisible = false;
        break;
      default:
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

  // An enabled card can be pressed, and pressing it is a click on it.
  QStringList actionNames() const override {
    if (identify(widget()).kind == Kind::Card && widget()->isEnabled()) return {pressAction()};
    return {};
  }
  void doAction(const QString& action) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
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
    const QList<QWidget*> list = readingOrder(view->controls());
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
      if (*it == view->controls().banner && !view->bannerShown()) continue;
      QAccessibleInterface* control = QAccessible::queryAccessibleInterface(*it);
      if (control && control->rect().contains(x, y)) return control;
    }
    return nullptr;
  }

 private:
  QList<QObject*> children() const {
    QList<QObject*> list;
    if (const TableView* view = viewOf(widget())) {
      for (QWidget* control : readingOrder(view->controls())) list << control;
    }
    if (AnnouncementBoard* board = boardOf(widget())) list << board;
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
  if (auto* board = dynamic_cast<AnnouncementBoard*>(object)) return new BoardInterface(board);
  if (boardHolding(object)) return new NotificationInterface(object);
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  const TableView* view = viewOf(widget);
  if (view && widget == view->controls().table) return new TableClient(widget);
  if (onTable(widget)) return new TableControl(widget);
  return nullptr;
}

int toMove(const TableSnapshot& table) {
  for (int player = 0; player < kPlayers; ++player) {
    if (table.markers[player] == Marker::Turn) return player;
  }
  return -1;
}

QString result(const TableSnapshot& table) {
  const bool won0 = table.markers[0] == Marker::Winner, won1 = table.markers[1] == Marker::Winner;
  if (won0 && won1) return QStringLiteral("引き分け");
  if (won0) return side(0) + QStringLiteral("の勝ち");
  if (won1) return side(1) + QStringLiteral("の勝ち");
  return {};
}

// A D-Bus address as its transport and key=value pairs, the server's guid left
// out: "unix:path=/run/a,guid=1" and "unix:path=/run/a" name the same bus.
QStringList addressParts(const QString& address) {
  const QString first = address.section(u';', 0, 0);
  QStringList parts = first.section(u':', 1).split(u',', Qt::SkipEmptyParts);
  parts.erase(std::remove_if(parts.begin(), parts.end(),
                             [](const QString& part) { return part.startsWith(u"guid="); }),
              parts.end());
  parts.sort();
  parts.prepend(first.section(u':', 0, 0));
  return parts;
}

}  // namespace

bool sameBusAddress(const QString& a, const QString& b) {
  return !a.isEmpty() && addressParts(a) == addressParts(b);
}

void TableControl::doAction(const QString& action) {
  if (action != pressAction() || !actionNames().contains(action)) return;
  if (auto* card = qobject_cast<CardPanel*>(widget())) card->click();
}

// Qt 6.4 connects to the bus named in AT_SPI_BUS_ADDRESS but tells its accessibility
// bridge so before the bridge listens: the game would be on the bus and show nothing.
// When the session's accessibility bus is that same bus, the game reaches it the way
// that works, through the session, as a screen reader meant it to.
void reachTheBusThroughTheSession() {
#ifdef TRINERO_SESSION_BUS
  const QByteArray named = qgetenv("AT_SPI_BUS_ADDRESS");
  if (named.isEmpty()) return;
  QDBusConnection session = QDBusConnection::sessionBus();
  if (!session.isConnected()) return;
  const QString service = QStringLiteral("org.a11y.Bus");
  QDBusMessage ask = QDBusMessage::createMethodCall(service, QStringLiteral("/org/a11y/bus"),
                                                    service, QStringLiteral("GetAddress"));
  // Start-up never waits long on a session that does not answer, nor starts a bus.
  ask.setAutoStartService(false);
  const QDBusMessage reply = session.call(ask, QDBus::Block, kBusAnswerMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
  if (!sameBusAddress(reply.arguments().first().toString(), QString::fromLocal8Bit(named))) {
    return;
  }
  qunsetenv("AT_SPI_BUS_ADDRESS");
  // Naming the bus asked for accessibility whatever the session's setting says.
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
#endif
}

void installAccessibility() {
  static const bool installed = [] {
    reachTheBusThroughTheSession();
    QAccessible::installFactory(tableFactory);
    return true;
  }();
  (void)installed;
}

TableSnapshot TableSnapshot::of(const TableView& view) {
  TableSnapshot s;
  for (int p = 0; p < kCards; ++p) s.cards[p] = view.card(p);
  for (int player = 0; player < kPlayers; ++player) {
    s.points[player] = view.points(player);
    s.markers[player] = view.marker(player);
  }
  s.banner = view.bannerShown();
  s.deals = view.deals();
  return s;
}

QString cardName(int p, const CardView& card) {
  const QString name =
      QStringLiteral("カード %1 %2行 %3列 ").arg(p + 1).arg(p / kColumns + 1).arg(p % kColumns + 1);
  if (!card.faceUp) return name + QStringLiteral("裏向き");
  if (card.taken) return name + QStringLiteral("%1 取得済み").arg(card.number);
  return name + QString::number(card.number);
}

QString markerName(const TableSnapshot& table, int player) {
  switch (table.markers[player]) {
    case Marker::Turn:
      return side(player) + QStringLiteral("の番");
    case Marker::Winner:
      return table.markers[kPlayers - 1 - player] == Marker::Winner
                 ? side(player) + QStringLiteral(" 引き分け")
                 : side(player) + QStringLiteral("の勝ち");
    case Marker::None:
      break;
  }
  return {};
}

QString bannerName(const TableSnapshot& table) {
  if (!table.banner) return {};
  const bool won0 = table.markers[0] == Marker::Winner, won1 = table.markers[1] == Marker::Winner;
  if (won0 == won1) return QStringLiteral("DRAW");
  return (won0 ? side(0) : side(1)) + QStringLiteral(" WIN");
}

QString tableStatus(const TableSnapshot& table) {
  QStringList words;
  const int player = toMove(table);
  if (player >= 0) words << side(player) + QStringLiteral("の番");
  if (table.banner) words << result(table);
  for (int p = 0; p < kPlayers; ++p)
    words << QStringLiteral("%1 %2点").arg(side(p)).arg(table.points[p]);
  return words.join(u' ');
}

QString describeChange(const TableSnapshot& before, const TableSnapshot& after) {
  QStringList words;
  const int player = toMove(after);
  if (after.deals != before.deals) {
    words << QStringLiteral("新しいゲーム");
    if (player >= 0) words << side(player) + QStringLiteral("の番");
    return words.join(u' ');
  }
  // The cards turned up are the mover's: the marker passes only at the turn-back.
  const int mover = toMove(before);
  bool turnedDown = false;
  for (int p = 0; p < kCards; ++p) {
    const CardView &was = before.cards[p], &is = after.cards[p];
    if (is.faceUp && !was.faceUp) {
      words << QStringLiteral("%1カード %2 は %3")
                   .arg(mover >= 0 ? side(mover) + u' ' : QString())
                   .arg(p + 1)
                   .arg(is.number);
    }
    if (was.faceUp && !is.faceUp) turnedDown = true;
  }
  for (int p = 0; p < kPlayers; ++p) {
    if (after.points[p] > before.points[p]) {
      words << QStringLiteral("ペア %1 %2点").arg(side(p)).arg(after.points[p]);
    }
  }
  if (turnedDown) words << QStringLiteral("裏向き");
  if (after.banner && !before.banner) {
    words << result(after);
  } else if (player >= 0 && player != mover) {
    words << side(player) + QStringLiteral("の番");
  }
  return words.join(u' ');
}

void TableAnnouncer::announce() {
  const TableControls& controls = view_.controls();
  if (!controls.table) return;
  // The notifications are there from the first event on, among the table's children
  // that a screen reader reads once.
  if (!board_) board_ = new AnnouncementBoard(controls.table);
  const TableSnapshot now = TableSnapshot::of(view_);
  const TableSnapshot before = std::exchange(last_, now);
  const bool seen = std::exchange(seen_, true);
  // Whether or not a screen reader listens now, what the notifications told of a
  // card turned back is not kept for long: one that comes later must not read it.
  if (seen) forgetSoon(before, now);
  if (!listening()) {
    tellStatus(now);
    first_ = true;
    return;
  }
  // The news first: a screen reader overrun by the changes of a whole table at once
  // (a new deal changes every card) drops what comes behind them.
  if (seen) tell(describeChange(before, now), before, now);
  // A screen reader that has just come has been told nothing: every name is news.
  const QList<QWidget*> order = readingOrder(controls);
  for (int i = 0; i < order.size() && i < static_cast<int>(names_.size()); ++i) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(order[i]);
    if (!iface) continue;
    const QString name = iface->text(QAccessible::Name);
    if (first_ || name != names_[i]) {
      QAccessibleEvent changed(order[i], QAccessible::NameChanged);
      QAccessible::updateAccessibility(&changed);
    }
    names_[i] = name;
  }
  // The focused area's status last: a screen reader speaks its change too, after
  // the news it follows.
  tellStatus(now);
  first_ = false;
}

// The area around the table holds the focus: it tells the game and how it stands,
// ready for a screen reader that comes later.
void TableAnnouncer::tellStatus(const TableSnapshot& now) {
  QWidget* area = view_.controls().area;
  if (!area) return;
  const QString title = kTitle + kSpokenEnd;
  if (area->accessibleName() != title) area->setAccessibleName(title);
  const QString status = tableStatus(now) + kSpokenEnd;
  if (area->accessibleDescription() != status) area->setAccessibleDescription(status);
}

void TableAnnouncer::tell(const QString& news, const TableSnapshot& before,
                          const TableSnapshot& now) {
  if (news.isEmpty()) return;
  auto* board = static_cast<AnnouncementBoard*>(board_.data());
  QList<int> turnedUp;
  for (int p = 0; p < kCards; ++p) {
    if (now.cards[p].faceUp && !before.cards[p].faceUp) turnedUp << p;
  }
  showWaiting();
  board->setText(next_, news + kSpokenEnd, turnedUp);
  forgetAt_[static_cast<std::size_t>(next_)].reset();
  waiting_ = board->note(next_);
  next_ = (next_ + 1) % kNotifications;
  // A new deal changes every card at once, and a screen reader overrun by changes drops
  // the notifications among them: this one waits until it has taken them in.
  if (now.deals != before.deals) {
    settle_.start(kSettleMs);
  } else {
    showWaiting();
  }
}

void TableAnnouncer::forgetSoon(const TableSnapshot& before, const TableSnapshot& now) {
  // A new deal: what the notifications told was of the last game.
  if (now.deals != before.deals) {
    forgetAll();
    return;
  }
  auto* board = static_cast<AnnouncementBoard*>(board_.data());
  if (!board) return;
  // Each notification that tells a card now face down is kept a while of its own, so
  // that a screen reader running late still speaks it, and then emptied; a brisk game
  // does not put that off.
  const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(kForgetMs);
  for (int i = 0; i < kNotifications; ++i) {
    auto& forgetAt = forgetAt_[static_cast<std::size_t>(i)];
    const QList<int>& told = board->cards(i);
    if (!forgetAt &&
        std::any_of(told.begin(), told.end(), [&](int p) { return !now.cards[p].faceUp; })) {
      forgetAt = at;
    }
  }
  if (!forget_.isActive()) forgetDue();
}

// Empties the notifications whose time is up, and waits for the next one's.
void TableAnnouncer::forgetDue() {
  const auto now = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> next;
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
  if (next) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
    forget_.start(static_cast<int>(wait.count()));
  }
}

void TableAnnouncer::showWaiting() {
  settle_.stop();
  QObject* note = waiting_.data();
  waiting_ = nullptr;
  if (!note || !listening()) return;
  // The name first, so that a screen reader that read this notification before
  // forgets its old text, then the showing that has it spoken.
  QAccessibleEvent renamed(note, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&renamed);
  QAccessibleEvent shown(note, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

// What a player saw, the player remembers; the table does not keep it written down.
void TableAnnouncer::forgetAll() {
  forget_.stop();
  forgetAt_.fill(std::nullopt);
  // A notification still waiting to be shown is of the last game too.
  settle_.stop();
  waiting_ = nullptr;
  auto* board = static_cast<AnnouncementBoard*>(board_.data());
  if (!board) return;
  for (int i = 0; i < kNotifications; ++i) {
    if (!board->text(i).isEmpty()) empty(i);
  }
}

void TableAnnouncer::empty(int i) {
  auto* board = static_cast<AnnouncementBoard*>(board_.data());
  if (!board) return;
  board->setText(i, {}, {});
  QAccessibleEvent emptied(board->note(i), QAccessible::NameChanged);
  QAccessible::updateAccessibility(&emptied);
}

namespace {
bool assumedListening = false;
}  // namespace

void TableAnnouncer::assumeListening(bool on) {
  assumedListening = on;
}

bool TableAnnouncer::listening() {
  return assumedListening || QAccessible::isActive();
}

TableAnnouncer::TableAnnouncer(const TableView& view) : view_(view) {
  settle_.setSingleShot(true);
  QObject::connect(&settle_, &QTimer::timeout, &settle_, [this] { showWaiting(); });
  forget_.setSingleShot(true);
  QObject::connect(&forget_, &QTimer::timeout, &forget_, [this] { forgetDue(); });
}

}  // namespace trinero
