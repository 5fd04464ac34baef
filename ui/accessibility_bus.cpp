// accessibility_bus.cpp: the accessibility bus reached through the session when
// AT_SPI_BUS_ADDRESS names the session's own (see accessibility_bus.h).
#include "ui/accessibility_bus.h"

#ifdef TRINERO_SESSION_BUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif
#include <QStringList>
#include <algorithm>

namespace trinero {

namespace {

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

#ifdef TRINERO_SESSION_BUS
// How long start-up waits for the session to name its accessibility bus.
constexpr int kBusAnswerMs = 1000;

void reachThroughTheSession() {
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
}
#endif

}  // namespace

bool sameBusAddress(const QString& a, const QString& b) {
  return !a.isEmpty() && addressParts(a) == addressParts(b);
}

void reachTheBusThroughTheSession() {
#ifdef TRINERO_SESSION_BUS
  static const bool reached = [] {
    reachThroughTheSession();
    return true;
  }();
  (void)reached;
#endif
}

}  // namespace trinero
