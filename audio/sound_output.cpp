// sound_output.cpp: a handle onto the audio runtime.
#include "audio/sound_output.h"

#include <algorithm>

#include "audio/audio_runtime.h"
#include "audio/openal_library.h"
#include "audio/sound_log.h"

namespace trinero {

void SoundOutput::prepareProcess() {
  quietSoundLibraries();
  setUpSoundLog();
}

SoundOutput::SoundOutput(QObject* parent) : QObject(parent) {
  connect(&AudioRuntime::instance().news(), &DeviceNews::opened, this, &SoundOutput::deviceOpened);
}

SoundOutput::~SoundOutput() {
  AudioRuntime::instance().release(sounds_);
}

SoundOutput::Sound SoundOutput::add(WaveSound sound, std::string name) {
  const Sound added = AudioRuntime::instance().add(std::move(sound), std::move(name));
  sounds_.push_back(added);
  return added;
}

void SoundOutput::startOpening() {
  AudioRuntime::instance().startOpening();
}

void SoundOutput::play(Sound sound) {
  if (holding_ > 0) {
    if (std::find(waiting_.begin(), waiting_.end(), sound) == waiting_.end()) {
      waiting_.push_back(sound);
    }
    return;
  }
  AudioRuntime::instance().play({sound});
}

bool SoundOutput::deviceOpen() const {
  return AudioRuntime::instance().news().open();
}

void SoundOutput::startWaiting() {
  if (waiting_.empty()) return;
  std::vector<Sound> sounds;
  sounds.swap(waiting_);
  AudioRuntime::instance().play(std::move(sounds));
}

}  // namespace trinero
