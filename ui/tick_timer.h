// tick_timer.h: the game's one-second timers. Switching a running timer on
// must not restart its period, or a computer pair would delay its next card.
#pragma once

#include <QTimer>

namespace trinero {

class TickTimer : public QTimer {
 public:
  TickTimer(const char* name, int intervalMs, QObject* parent) : QTimer(parent) {
    setObjectName(QString::fromLatin1(name));
    setTimerType(Qt::PreciseTimer);
    setInterval(intervalMs);
  }

  // Enabled = true on a running timer changes nothing; false stops it.
  void setEnabled(bool on) {
    if (!on) {
      stop();
    } else if (!isActive()) {
      start();
    }
  }
};

}  // namespace trinero
