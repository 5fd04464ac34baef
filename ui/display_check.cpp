// display_check.cpp: Qt ends the program with a misleading "reinstalling may
// fix this" when its window system plugin finds no display; the player learns
// instead which display the game tried.
#include "ui/display_check.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>
#define TRINERO_DISPLAY_BY_NAME 1
#endif

namespace trinero {
namespace {

#ifdef TRINERO_DISPLAY_BY_NAME

const char kNoneNamed[] =
    "trinero: no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are not set)\n";

// The window system Qt is told to use, by option or environment: empty for its own choice.
QString chosenPlatform(const CommandLine& line) {
  return line.platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : line.platform;
}

struct Candidates {
  bool x11 = false;
  bool wayland = false;
};

// Which window systems the choice may use; "wayland;xcb" tries both in turn.
Candidates candidatesOf(const QString& platform) {
  if (platform.isEmpty()) return {true, true};
  Candidates found;
  for (const QString& item : platform.split(u';')) {
    const QString name = item.section(u':', 0, 0);
    found.x11 = found.x11 || name == QStringLiteral("xcb");
    found.wayland = found.wayland || name.startsWith(QStringLiteral("wayland"));
  }
  return found;
}

// Whether an X server lets us in at `name`, asked as Qt's own X11 plugin asks.
bool xAnswers(const QByteArray& name) {
  xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

// Whether a Wayland compositor listens at `name`: a path, or a socket in the
// runtime folder, as the Wayland client library finds it.
bool waylandAnswers(const QByteArray& name) {
  QByteArray path = name;
  if (!path.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return false;
    path = runtime + '/' + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool answers =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);
  return answers;
}

// The line for a display that was named but could not be opened; none when a
// display answers (then Qt's trouble is another, and Qt's message stands).
std::optional<QString> unreachable(const CommandLine& line) {
  const Candidates candidates = candidatesOf(chosenPlatform(line));
  QStringList tried, unset;
  if (candidates.wayland) {
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (!name.isEmpty()) {
      if (waylandAnswers(name)) return std::nullopt;
      tried << QStringLiteral("WAYLAND_DISPLAY=%1").arg(QString::fromLocal8Bit(name));
    } else if (!chosenPlatform(line).isEmpty()) {
      // Wayland chosen by name: its client library falls back to wayland-0.
      if (waylandAnswers("wayland-0")) return std::nullopt;
      tried << QStringLiteral("wayland-0, as WAYLAND_DISPLAY is not set");
    } else {
      unset << QStringLiteral("WAYLAND_DISPLAY");
    }
  }
  if (candidates.x11) {
    const bool byOption = !line.display.isEmpty();
    const QByteArray name = byOption ? line.display.toLocal8Bit() : qgetenv("DISPLAY");
    if (!name.isEmpty()) {
      if (xAnswers(name)) return std::nullopt;
      tried << QStringLiteral("%1%2").arg(
          byOption ? QStringLiteral("-display ") : QStringLiteral("DISPLAY="),
          QString::fromLocal8Bit(name));
    } else {
      unset.prepend(QStringLiteral("DISPLAY"));
    }
  }
  if (!candidates.x11 && !candidates.wayland) return std::nullopt;
  if (tried.isEmpty()) {
    return QStringLiteral("trinero: no display to open the game's window on (%1 %2 not set)\n")
        .arg(unset.join(QStringLiteral(" and ")),
             unset.size() > 1 ? QStringLiteral("are") : QStringLiteral("is"));
  }
  return QStringLiteral(
             "trinero: no display could be opened for the game's window (could not connect to "
             "%1)\n")
      .arg(tried.join(QStringLiteral(" nor to ")));
}

// What Qt said while opening the display, held back until it is open.
struct HeldMessage {
  QtMsgType type;
  std::optional<std::string> file, function, category;
  int line;
  QString text;
};

std::optional<std::string> copied(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

const char* pointer(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

std::mutex watchMutex;
QtMessageHandler passOn = nullptr;
std::vector<HeldMessage> held;
CommandLine watchedLine;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const std::lock_guard<std::mutex> lock(watchMutex);
  if (type == QtFatalMsg) {
    if (const std::optional<QString> problem = unreachable(watchedLine)) {
      std::fputs(problem->toLocal8Bit().constData(), stderr);
      std::fflush(stderr);
      std::_Exit(1);  // inside Qt's constructor: nothing of the game exists yet
    }
    for (const HeldMessage& message : held) {
      passOn(message.type,
             QMessageLogContext(pointer(message.file), message.line, pointer(message.function),
                                pointer(message.category)),
             message.text);
    }
    held.clear();
    passOn(type, context, text);  // Qt goes on to abort
    return;
  }
  held.push_back({type, copied(context.file), copied(context.function), copied(context.category),
                  context.line, text});
}

#endif

}  // namespace

QString displayMissing(const CommandLine& line) {
#ifdef TRINERO_DISPLAY_BY_NAME
  if (chosenPlatform(line).isEmpty() && line.display.isEmpty() &&
      qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return QString::fromLatin1(kNoneNamed);
  }
#else
  Q_UNUSED(line);
#endif
  return QString();
}

DisplayWatch::DisplayWatch(const CommandLine& line) {
#ifdef TRINERO_DISPLAY_BY_NAME
  const std::lock_guard<std::mutex> lock(watchMutex);
  watchedLine = line;
  passOn = qInstallMessageHandler(holdMessage);
  watching_ = true;
#else
  Q_UNUSED(line);
#endif
}

void DisplayWatch::opened() {
#ifdef TRINERO_DISPLAY_BY_NAME
  if (!watching_) return;
  watching_ = false;
  std::vector<HeldMessage> messages;
  {
    const std::lock_guard<std::mutex> lock(watchMutex);
    qInstallMessageHandler(passOn);
    messages.swap(held);
  }
  for (const HeldMessage& message : messages) {
    passOn(message.type,
           QMessageLogContext(pointer(message.file), message.line, pointer(message.function),
                              pointer(message.category)),
           message.text);
  }
#endif
}

DisplayWatch::~DisplayWatch() {
  opened();
}

}  // namespace trinero
