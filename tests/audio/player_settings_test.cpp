// The player's OpenAL Soft settings as the game finds them: the configuration
// files in the library's order, a later one overriding an earlier one, and the
// environment over them all; whatever lies where a file is looked for.
#include <sys/stat.h>

#include <QtTest>

#include "audio/output_choice.h"

namespace {

// Every place the game looks, in a folder of the test's own; the system's
// own folders are left out by naming others in their stead.
class Places {
 public:
  Places() {
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "ALSOFT_CONF", "ALSOFT_DRIVERS"}) {
      saved_ << qMakePair(QByteArray(name), qgetenv(name));
      qunsetenv(name);
    }
    qputenv("HOME", path("home").toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", (path("first") + ':' + path("second")).toLocal8Bit());
    QDir(folder_.path()).mkpath(QStringLiteral("home"));
  }
  ~Places() {
    for (const auto& [name, value] : saved_) {
      if (value.isNull()) {
        qunsetenv(name.constData());
      } else {
        qputenv(name.constData(), value);
      }
    }
  }
  QString path(const QString& relative) const { return folder_.filePath(relative); }
  void write(const QString& relative, const QByteArray& text) const {
    QDir(folder_.path()).mkpath(QFileInfo(relative).path());
    QFile file(path(relative));
    if (file.open(QIODevice::WriteOnly)) file.write(text);
  }

 private:
  QTemporaryDir folder_;
  QList<QPair<QByteArray, QByteArray>> saved_;
};

}  // namespace

class PlayerSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void readsTheFilesInTheLibrarysOrder_data();
  void readsTheFilesInTheLibrarysOrder();
  void passesOverWhatIsNotAPlainFile();
};

void PlayerSettingsTest::readsTheFilesInTheLibrarysOrder_data() {
  QTest::addColumn<QStringList>("files");  // "place=text" in turn
  QTest::addColumn<QString>("variable");   // ALSOFT_DRIVERS, "-" for unset
  QTest::addColumn<bool>("ownStream");
  QTest::newRow("nothing set") << QStringList() << "-" << true;
  QTest::newRow("home's file") << QStringList{"home/.alsoftrc=drivers = alsa"} << "-" << false;
  QTest::newRow("the configuration folder over home's")
      << QStringList{"home/.alsoftrc=drivers = alsa", "config/alsoft.conf=drivers = pulse"} << "-"
      << true;
  QTest::newRow("home's .config when no folder is named")
      << QStringList{"home/.config/alsoft.conf=period_size = 256"} << "-" << false;
  QTest::newRow("the first system folder over the second")
      << QStringList{"second/alsoft.conf=drivers = alsa", "first/alsoft.conf=drivers = pulse"}
      << "-" << true;
  QTest::newRow("a system folder under home's")
      << QStringList{"first/alsoft.conf=drivers = pulse", "home/.alsoftrc=drivers = oss"} << "-"
      << false;
  QTest::newRow("the named file last")
      << QStringList{"config/alsoft.conf=drivers = alsa", "named.conf=drivers = pulse"} << "-"
      << true;
  QTest::newRow("the variable over every file")
      << QStringList{"named.conf=drivers = pulse"} << "alsa" << false;
  QTest::newRow("an empty variable is none")
      << QStringList{"home/.alsoftrc=drivers = alsa"} << "" << false;
}

void PlayerSettingsTest::readsTheFilesInTheLibrarysOrder() {
  QFETCH(QStringList, files);
  QFETCH(QString, variable);
  QFETCH(bool, ownStream);
  const Places places;
  for (const QString& file : files) {
    const QString place = file.section(QLatin1Char('='), 0, 0);
    places.write(place, file.section(QLatin1Char('='), 1).toUtf8() + '\n');
    if (place.startsWith(QLatin1String("config/"))) {
      qputenv("XDG_CONFIG_HOME", places.path(QStringLiteral("config")).toLocal8Bit());
    }
    if (place == QLatin1String("named.conf"))
      qputenv("ALSOFT_CONF", places.path(place).toLocal8Bit());
  }
  if (variable != QLatin1String("-")) qputenv("ALSOFT_DRIVERS", variable.toLocal8Bit());
  QCOMPARE(trinero::playersOutputPlan(trinero::OpenAlVersion{1, 19, 1}).ownStream, ownStream);
}

// A folder or a pipe where a file is looked for is no file: passed over,
// never waited on.
void PlayerSettingsTest::passesOverWhatIsNotAPlainFile() {
  const Places places;
  QVERIFY(QDir().mkpath(places.path(QStringLiteral("home/.alsoftrc"))));
  QVERIFY(::mkfifo(places.path(QStringLiteral("named.conf")).toLocal8Bit().constData(), 0600) == 0);
  qputenv("ALSOFT_CONF", places.path(QStringLiteral("named.conf")).toLocal8Bit());
  QVERIFY(trinero::playersOutputPlan(trinero::OpenAlVersion{1, 19, 1}).ownStream);
}

QTEST_GUILESS_MAIN(PlayerSettingsTest)
#include "player_settings_test.moc"
