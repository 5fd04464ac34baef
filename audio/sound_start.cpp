// sound_start.cpp: a start judged late or not, and its lines in the sound log.
#include "audio/sound_start.h"

#include <QMessageLogger>
#include <algorithm>

#include "audio/sound_log.h"

namespace trinero {

namespace {

double steadySeconds(SoundStart::Time at) {
  return std::chrono::duration<double>(at.time_since_epoch()).count();
}

}  // namespace

std::vector<SoundId> SoundStart::startOrSkip(Time heard, Time at, const Starter& start) const {
  if (late(heard)) {
    tell("skipped", at);
    return {};
  }
  std::vector<SoundId> ids;
  for (const Sound& sound : sounds) ids.push_back(sound.id);
  const std::vector<SoundId> started = start(ids);
  for (const Sound& sound : sounds) {
    const bool on = std::find(started.begin(), started.end(), sound.id) != started.end();
    tell(sound, on ? "started" : "skipped", at);
  }
  return started;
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
