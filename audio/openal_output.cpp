// openal_output.cpp: OpenAL Soft's own device, paused while all is quiet.
#include "audio/openal_output.h"

#include <algorithm>

namespace trinero {

OpenAlOutput::~OpenAlOutput() {
  mixer_.reset();
  if (device_) al_.alcCloseDevice(device_);
}

bool OpenAlOutput::open() {
  device_ = al_.alcOpenDevice(nullptr);
  if (!device_) return false;
  mixer_ = Mixer::make(al_, device_);
  if (!mixer_) return false;
  if (al_.alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
    pause_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
        al_.alcGetProcAddress(device_, "alcDevicePauseSOFT"));
    resume_ = reinterpret_cast<LPALCDEVICERESUMESOFT>(
        al_.alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    if (!resume_) pause_ = nullptr;
  }
  tellsLoss_ = al_.alcIsExtensionPresent(device_, "ALC_EXT_disconnect");
  return true;
}

bool OpenAlOutput::hold(SoundId id, const WaveSound& sound) {
  return mixer_->hold(id, sound);
}

void OpenAlOutput::drop(SoundId id) {
  mixer_->drop(id);
}

void OpenAlOutput::start(const SoundStart& sounds, Time now) {
  if (sounds.late(now)) {
    sounds.tell("skipped", now);
    return;
  }
  if (resting_) {
    resume_(device_);
    resting_ = false;
  }
  std::vector<SoundId> ids;
  for (const SoundStart::Sound& sound : sounds.sounds) ids.push_back(sound.id);
  const std::vector<SoundId> started = mixer_->startTogether(ids);
  const Time at = std::chrono::steady_clock::now();
  // A device lost a moment ago stops every sound it is given at once.
  const bool heard = mixer_->playing();
  for (const SoundStart::Sound& sound : sounds.sounds) {
    const bool on = heard && std::find(started.begin(), started.end(), sound.id) != started.end();
    sounds.tell(sound, on ? "started" : "skipped", at);
  }
}

bool OpenAlOutput::playing() const {
  return mixer_->playing();
}

void OpenAlOutput::rest() {
  if (!pause_ || resting_) return;
  pause_(device_);
  resting_ = true;
}

bool OpenAlOutput::lost() {
  ALCint connected = ALC_TRUE;
  if (tellsLoss_) al_.alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
  return connected != ALC_TRUE;
}

}  // namespace trinero
