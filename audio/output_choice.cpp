// output_choice.cpp: reading what the player set for the sound library.
#include "audio/output_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#if defined(__unix__)
#include <unistd.h>
#endif

#include "audio/openal_library.h"
#include "audio/openal_output.h"
#include "files/game_file.h"
#if TRINERO_PULSE
#include "audio/pulse_library.h"
#include "audio/pulse_output.h"
#endif

namespace trinero {

namespace {

// A configuration file is a few lines; anything longer is not one.
constexpr qint64 kMaxConfigBytes = 64 * 1024;

std::optional<std::string> variable(const char* name) {
  if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
  return qEnvironmentVariable(name).toStdString();
}

// ALSOFT_DRIVERS is the game's, set to leave JACK out, not the player's.
bool jackLeftOut = false;

// The player's drivers: ALSOFT_DRIVERS as they set it, an empty one as none.
std::optional<std::string> playersDriversVariable() {
  std::optional<std::string> drivers = jackLeftOut ? std::nullopt : variable("ALSOFT_DRIVERS");
  if (drivers && drivers->empty()) drivers.reset();
  return drivers;
}

// The folder the program lies in, also before the application is made.
QString programFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// The files OpenAL Soft reads on a desktop system, in the order it reads them:
// a later one overrides an earlier one.
QStringList configFiles() {
  QStringList files{QStringLiteral("/etc/openal/alsoft.conf")};
  QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
  if (dirs.isEmpty()) dirs = QStringLiteral("/etc/xdg");
  QStringList listed = dirs.split(QLatin1Char(':'));
  // The first folder listed matters most, so it is read last.
  for (auto dir = listed.crbegin(); dir != listed.crend(); ++dir) {
    if (dir->startsWith(QLatin1Char('/')))
      files << QDir(*dir).filePath(QStringLiteral("alsoft.conf"));
  }
  const QString home = qEnvironmentVariable("HOME");
  if (!home.isEmpty()) files << QDir(home).filePath(QStringLiteral(".alsoftrc"));
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!config.isEmpty()) {
    files << QDir(config).filePath(QStringLiteral("alsoft.conf"));
  } else if (!home.isEmpty()) {
    files << QDir(home).filePath(QStringLiteral(".config/alsoft.conf"));
  }
  const QString program = programFolder();
  if (!program.isEmpty()) files << QDir(program).filePath(QStringLiteral("alsoft.conf"));
  const QString named = qEnvironmentVariable("ALSOFT_CONF");
  if (!named.isEmpty()) files << named;
  return files;
}

// What the player's OpenAL Soft configuration files say, read in the library's order.
OpenAlChoices playersFiles() {
  OpenAlChoices choices;
  for (const QString& path : configFiles()) {
    const GameFile file = readGameFile(path, kMaxConfigBytes);
    if (file.status != FileStatus::Read) continue;
    choices = readOpenAlConfig(
        std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
        std::move(choices));
  }
  return choices;
}

}  // namespace

OutputPlan planOutputs(const std::optional<std::string>& driversVariable,
                       const OpenAlChoices& files, OpenAlVersion version) {
  OutputPlan plan;
  const std::optional<std::string>& drivers = driversVariable ? driversVariable : files.drivers;
  plan.ownStream = !files.bufferSize && (!drivers || pulseComesFirst(*drivers, version));
  return plan;
}

OutputPlan playersOutputPlan(OpenAlVersion version) {
  return planOutputs(playersDriversVariable(), playersFiles(), version);
}

bool leaveJackOut(bool quiet, bool shmWritable, const std::optional<std::string>& driversVariable,
                  const OpenAlChoices& files) {
  return quiet && !shmWritable && !driversVariable && !files.drivers;
}

void leaveJackOutWhereItCannotRun(bool quiet) {
#if defined(__unix__)
  const bool shmWritable = access("/dev/shm", W_OK) == 0;
  if (leaveJackOut(quiet, shmWritable, playersDriversVariable(), playersFiles())) {
    qputenv("ALSOFT_DRIVERS", "-jack,");  // the library's own order, without JACK
    jackLeftOut = true;
  }
#else
  (void)quiet;
#endif
}

OutputMaker programOutputs() {
  return [plan = std::optional<OutputPlan>()](const OutputHooks& hooks) mutable {
    std::vector<std::unique_ptr<AudioOutput>> outputs;
    const OpenAl* al = loadOpenAl(quietSoundLibraries());
    if (!al) return outputs;
    if (!plan) plan = playersOutputPlan(loadedOpenAlVersion().value_or(kNewestOpenAl));
#if TRINERO_PULSE
    if (plan->ownStream) {
      if (const PulseLibrary* pulse = loadPulseLibrary()) {
        outputs.push_back(std::make_unique<PulseOutput>(*pulse, *al, hooks));
      }
    }
#endif
    outputs.push_back(std::make_unique<OpenAlOutput>(*al, hooks));
    return outputs;
  };
}

}  // namespace trinero
