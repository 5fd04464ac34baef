// sound_log.cpp: the sound log's category and its plain lines.
#include "audio/sound_log.h"

#include <QByteArray>
#include <cstdio>
#include <cstring>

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

}  // namespace

void setUpSoundLog() {
  if (!qEnvironmentVariableIsEmpty("TRINERO_SOUND_LOG")) {
    QLoggingCategory::setFilterRules(QStringLiteral("trinero.sound.info=true"));
  }
  if (!otherMessages) otherMessages = qInstallMessageHandler(printSoundLogPlainly);
}

}  // namespace trinero
