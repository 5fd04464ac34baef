// output_choice.cpp: reading what the player set for the sound library.
#include "audio/output_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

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
  files << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("alsoft.conf"));
  const QString named = qEnvironmentVariable("ALSOFT_CONF");
  if (!named.isEmpty()) files << named;
  return files;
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
  OpenAlChoices choices;
  for (const QString& path : configFiles()) {
    const GameFile file = readGameFile(path, kMaxConfigBytes);
    if (file.status != FileStatus::Read) continue;
    choices = readOpenAlConfig(
        std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
        std::move(choices));
  }
  std::optional<std::string> drivers = variable("ALSOFT_DRIVERS");
  if (drivers && drivers->empty()) drivers.reset();
  return planOutputs(drivers, choices, version);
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
