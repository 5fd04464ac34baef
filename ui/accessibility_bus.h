// accessibility_bus.h: reaching the desktop's accessibility bus when the environment
// names it. Qt 6.4 connects to the bus named in AT_SPI_BUS_ADDRESS but tells its
// accessibility bridge so before the bridge listens: the game would be on the bus and
// show nothing. When the session's accessibility bus is that same bus, the game
// reaches it the way that works, through the session, as a screen reader meant it to.
#pragma once

#include <QString>

namespace trinero {

// Whether two D-Bus addresses name the same bus: the same transport and the same
// key=value pairs in any order, the server's guid aside; of several addresses, the
// first. An empty first address names no bus.
bool sameBusAddress(const QString& a, const QString& b);

// Asks the session for its accessibility bus and, when AT_SPI_BUS_ADDRESS names that
// bus, reaches it through the session instead. Runs once per program, before the
// first control is built; waits at most a second on a session that does not answer.
void reachTheBusThroughTheSession();

}  // namespace trinero
