// sound_output.cpp: a window's sounds on the audio thread.
#include "audio/sound_output.h"

#include <algorithm>

#include "audio/openal_library.h"
#include "audio/output_choice.h"
#include "audio/sound_log.h"

namespace trinero {

void SoundOutput::prepareProcess() {
  leaveJackOutWhereItCannotRun(quietSoundLibraries());
  setUpSoundLog();
}

SoundOutput::SoundOutput(AudioThread& audio) : audio_(audio) {}

SoundOutput::~SoundOutput() {
  audio_.release(sounds_);
}

SoundId SoundOutput::add(WaveSound sound, std::string name) {
  const SoundId added = audio_.add(std::move(sound), std::move(name));
  sounds_.push_back(added);
  return added;
}

void SoundOutput::startOpening() {
  audio_.startOpening();
}

void SoundOutput::play(SoundId sound) {
  if (holding_ == 0) {
    audio_.play({sound});
    return;
  }
  if (std::find(heldBack_.begin(), heldBack_.end(), sound) == heldBack_.end()) {
    heldBack_.push_back(sound);
  }
}

void SoundOutput::prepare() {
  audio_.prepare();
}

void SoundOutput::startHeldBack() {
  if (heldBack_.empty()) return;
  std::vector<SoundId> sounds;
  sounds.swap(heldBack_);
  audio_.play(sounds);
}

}  // namespace trinero
