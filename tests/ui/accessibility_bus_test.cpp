// The accessibility bus named in the environment, compared as an address with the
// bus the session names. The game reaching the bus so named: tests/e2e/desktop_test.py
// (bus-address).
#include "ui/accessibility_bus.h"

#include <QtTest>

class AccessibilityBusTest : public QObject {
  Q_OBJECT

 private slots:
  void sameBusAddress_data();
  void sameBusAddress();
};

void AccessibilityBusTest::sameBusAddress_data() {
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<bool>("same");
  const QString bus = QStringLiteral("unix:path=/run/user/0/at-spi/bus_0,guid=4ab1");
  QTest::newRow("as the session names it") << bus << bus << true;
  QTest::newRow("without the guid") << bus << "unix:path=/run/user/0/at-spi/bus_0" << true;
  QTest::newRow("another guid") << bus << "unix:path=/run/user/0/at-spi/bus_0,guid=77" << true;
  QTest::newRow("keys in another order") << "unix:abstract=/tmp/a,guid=1,x=2"
                                         << "unix:x=2,abstract=/tmp/a" << true;
  QTest::newRow("another path") << bus << "unix:path=/run/user/0/at-spi/bus_1" << false;
  QTest::newRow("another transport") << bus << "tcp:path=/run/user/0/at-spi/bus_0" << false;
  QTest::newRow("nothing named") << bus << "" << false;
  QTest::newRow("the first of several")
      << bus << "unix:path=/run/user/0/at-spi/bus_0;tcp:host=h" << true;
  QTest::newRow("the second of several is not asked")
      << bus << "tcp:host=h;unix:path=/run/user/0/at-spi/bus_0" << false;
  QTest::newRow("a value that differs in case")
      << bus << "unix:path=/run/user/0/AT-SPI/bus_0" << false;
  QTest::newRow("a key more") << bus << "unix:path=/run/user/0/at-spi/bus_0,x=1" << false;
}

// Asked either way round, the answer is the same.
void AccessibilityBusTest::sameBusAddress() {
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(bool, same);
  QCOMPARE(trinero::sameBusAddress(a, b), same);
  QCOMPARE(trinero::sameBusAddress(b, a), same);
}

QTEST_GUILESS_MAIN(AccessibilityBusTest)
#include "accessibility_bus_test.moc"
