// command_line.cpp: the program's options (only --help and --version: the game
// itself is played in its window) and Qt's own, which choose the window system.
#include "ui/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <optional>

#include "audio/server_queue.h"
#include "files/game_name.h"

namespace trinero {
namespace {

// The options every Qt program takes (qt6options(7)); QApplication acts on them.
const char* const kQtOptionsWithValue[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "qwindowicon",
                                           "qwindowtitle",
                                           "session",
                                           "display",
                                           "geometry",
                                           "name",
                                           "title",
                                           "visual",
                                           "style",
                                           "stylesheet",
                                           "qmljsdebugger"};
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "testability"};
// Of those, the ones Qt also reads as "-name=value"; the rest only as two words.
const char* const kQtJoinedValues[] = {"style", "qmljsdebugger"};

// A Qt option written as "-platform=xcb", which the parser would take but Qt
// itself would not: the game would then start on a window system nobody chose.
std::optional<QString> joinedQtValue(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QStringLiteral("--")) break;
    const qsizetype equals = argument.indexOf(u'=');
    if (!argument.startsWith(u'-') || equals < 0) continue;
    const QString name = argument.left(equals).remove(QRegularExpression(QStringLiteral("^--?")));
    const auto named = [&](const char* option) { return name == QLatin1String(option); };
    if (std::any_of(std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue), named) &&
        std::none_of(std::begin(kQtJoinedValues), std::end(kQtJoinedValues), named)) {
      return QStringLiteral("'%1': Qt takes the value as the next word, '%2 %3'.")
          .arg(argument, argument.left(equals), argument.mid(equals + 1));
    }
  }
  return std::nullopt;
}

// %1: the title.
const char kDescription[] =
    "%1 (Trinero! Concentration): twenty cards, ten pictures; turn up\n"
    "pairs against a friend at the same mouse or against the computer at three levels.\n"
    "The game's texts are in Japanese: its menus, the result banner and its error\n"
    "messages. The manual page trinero(6) translates every one of them.";

// %1: what the game queues on the sound server, in milliseconds.
const char kEnvironment[] =
    "\n"
    "Environment:\n"
    "  TRINERO_SOUND_LOG=1                 Write a line to standard error for every\n"
    "                                      sound started, with its moment.\n"
    "  ALSOFT_LOGLEVEL=3                   Let the sound library say why there is\n"
    "                                      no sound (its messages are off otherwise).\n"
    "  ALSOFT_DRIVERS=alsa                 Play through OpenAL Soft's own drivers and\n"
    "                                      settings, not the game's own stream on the\n"
    "                                      desktop's sound server.\n"
    "  PULSE_LATENCY_MSEC=30               The sound server's buffer for the game's\n"
    "                                      stream (%1 ms otherwise).\n"
    "  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1  Tell a screen reader the table even when\n"
    "                                      the desktop does not say that one runs.\n"
    "  QT_QPA_PLATFORM=wayland|xcb         The window system: Wayland or X11.\n";

QString usageError(const QString& what) {
  return QStringLiteral("trinero: %1 See 'trinero --help'.\n").arg(what);
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments, const QString& version) {
  QCommandLineParser parser;
  // Qt's options are single-dash words (-platform); so are ours then (-h, -v).
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QString::fromUtf8(kDescription).arg(QString::fromUtf8(kTitle)));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption versionOption = parser.addVersionOption();
  for (const char* name : kQtOptionsWithValue) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  CommandLine line;
  if (!parser.parse(arguments)) {
    line.play = false;
    line.text = usageError(parser.errorText());
  } else if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    line.play = false;
    // With no application yet the parser cannot know the program's name.
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QFileInfo(arguments.value(0)).fileName());
    line.text = text + QString::fromUtf8(kEnvironment).arg(kQueued.count());
    if (parser.isSet(QStringLiteral("help-all"))) {
      QStringList qtOptions;
      for (const char* name : kQtOptionsWithValue) qtOptions << u'-' + QString::fromLatin1(name);
      for (const char* name : kQtFlags) qtOptions << u'-' + QString::fromLatin1(name);
      line.text += QStringLiteral("\nQt's own options, which Qt acts on:\n  %1\n")
                       .arg(qtOptions.join(QStringLiteral(" ")));
    }
    return line;
  } else if (parser.isSet(versionOption)) {
    line.play = false;
    line.text = QStringLiteral("trinero %1\n").arg(version);
    return line;
  } else if (const std::optional<QString> joined = joinedQtValue(arguments)) {
    line.play = false;
    line.text = usageError(*joined);
  } else if (!parser.positionalArguments().isEmpty()) {
    line.play = false;
    line.text = usageError(
        QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
  }
  if (!line.play) {
    line.toStandardError = true;
    line.exitCode = kUsageError;
    return line;
  }
  line.platform = parser.value(QStringLiteral("platform"));
  line.display = parser.value(QStringLiteral("display"));
  return line;
}

}  // namespace trinero
