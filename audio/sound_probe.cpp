// sound_probe.cpp: the tests' questions, put to the audio worker.
#include "audio/sound_probe.h"

#include "audio/audio_runtime.h"

namespace trinero {

bool SoundOutputProbe::ready(SoundOutput::Sound sound) {
  return sound >= 0 && AudioRuntime::instance().ask(AudioRuntime::kReady, sound) == 1;
}

int SoundOutputProbe::loadedBytes(SoundOutput::Sound sound) {
  return sound >= 0 ? AudioRuntime::instance().ask(AudioRuntime::kLoadedBytes, sound) : -1;
}

int SoundOutputProbe::playedFrames(SoundOutput::Sound sound) {
  return sound >= 0 ? AudioRuntime::instance().ask(AudioRuntime::kPlayedFrames, sound) : -1;
}

std::chrono::steady_clock::time_point SoundOutputProbe::deviceOpenedAt() {
  AudioRuntime& runtime = AudioRuntime::instance();
  std::lock_guard<std::mutex> lock(runtime.mutex_);
  return runtime.openedAt_;
}

bool SoundOutputProbe::resting() {
  return AudioRuntime::instance().ask(AudioRuntime::kResting, 0) == 1;
}

}  // namespace trinero
