// sound_log_capture.h: the sound's messages while a capture lives, with the
// sound log turned on; they come from the audio thread and from the sound
// server's client thread.
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <cstring>

namespace trinero::testing {

class SoundLogCapture {
 public:
  SoundLogCapture() {
    previous_ = qInstallMessageHandler(keep);
    QLoggingCategory::setFilterRules(QStringLiteral("trinero.sound.info=true"));
  }
  ~SoundLogCapture() {
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous_);
    const QMutexLocker lock(&mutex_);
    messages_.clear();
  }
  SoundLogCapture(const SoundLogCapture&) = delete;
  SoundLogCapture& operator=(const SoundLogCapture&) = delete;

  static void turnOff() {
    QLoggingCategory::setFilterRules(QStringLiteral("trinero.sound.info=false"));
  }
  QStringList messages() const {
    const QMutexLocker lock(&mutex_);
    return messages_;
  }

 private:
  static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!context.category || std::strcmp(context.category, "trinero.sound") != 0) {
      previous_(type, context, message);
      return;
    }
    const QMutexLocker lock(&mutex_);
    messages_ << message;
  }

  static inline QtMessageHandler previous_ = nullptr;
  static inline QMutex mutex_;
  static inline QStringList messages_;
};

}  // namespace trinero::testing
