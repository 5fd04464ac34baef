// sound_log.cpp: the sound log's category and its plain lines.
#include "audio/sound_log.h"

#include <QByteArray>
#include <cstdio>
#include <cstring>

#include "audio/sound_start.h"

namespace trinero {

Q_LOGGING_CATEGORY(soundLog, "trinero.sound", QtWarningMsg)

namespace {

QtMessageHandler otherMessages = nullptr;

void printSoundLogPlainly(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  if (!context.category || std::strcmp(context.category, soundLog().categoryName()) != 0) {
    otherMessages(type, context, message);
    return;
  }
  // One write per line: the audio threads' lines never interleave.
  const QByteArray prefix = type == QtInfoMsg ? QByteArray(context.category) : "trinero";
  const QByteArray line = prefix + ": " + message.toLocal8Bit() + '\n';
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::fflush(stderr);
}

double steadySeconds(SoundStart::Time at) {
  return std::chrono::duration<double>(at.time_since_epoch()).count();
}

}  // namespace

void setUpSoundLog() {
  if (!qEnvironmentVariableIsEmpty("TRINERO_SOUND_LOG")) {
    QLoggingCategory::setFilterRules(QStringLiteral("trinero.sound.info=true"));
  }
  if (!otherMessages) otherMessages = qInstallMessageHandler(printSoundLogPlainly);
}

void SoundStart::tell(const char* what, Time at) const {
  for (const Sound& sound : sounds) tell(sound, what, at);
}

void SoundStart::tell(const Sound& sound, const char* what, Time at) const {
  // Past the category's own check: whether to log was settled when the sounds
  // were asked for.
  if (!logged) return;
  QMessageLogger(nullptr, 0, nullptr, soundLog().categoryName())
      .info("%s %s %.6f", sound.name.c_str(), what, steadySeconds(at));
}

}  // namespace trinero
