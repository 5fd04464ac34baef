// sound_start.cpp: a start's lines in the sound log.
#include "audio/sound_start.h"

#include <QMessageLogger>

#include "audio/sound_log.h"

namespace trinero {

namespace {

double steadySeconds(SoundStart::Time at) {
  return std::chrono::duration<double>(at.time_since_epoch()).count();
}

}  // namespace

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
