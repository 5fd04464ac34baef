// openal_output.cpp: OpenAL Soft's own device, closed while all is quiet.
#include "audio/openal_output.h"

#include <algorithm>

namespace trinero {

OpenAlOutput::~OpenAlOutput() {
  closeDevice();
}

AudioOutput::Opened OpenAlOutput::open() {
  return openDevice() ? Opened::Yes : Opened::NoDevice;
}

bool OpenAlOutput::openDevice() {
  device_ = al_.alcOpenDevice(nullptr);
  if (!device_) return false;
  mixer_ = Mixer::make(al_, device_);
  if (!mixer_) {
    closeDevice();
    return false;
  }
  tellsLoss_ = al_.alcIsExtensionPresent(device_, "ALC_EXT_disconnect");
  for (const auto& [id, sound] : sounds_) mixer_->hold(id, *sound);
  return true;
}

void OpenAlOutput::closeDevice() {
  mixer_.reset();
  if (device_) al_.alcCloseDevice(device_);
  device_ = nullptr;
}

bool OpenAlOutput::hold(SoundId id, std::shared_ptr<const WaveSound> sound) {
  const bool held = !mixer_ || mixer_->hold(id, *sound);
  if (held) sounds_[id] = std::move(sound);
  return held;
}

void OpenAlOutput::drop(SoundId id) {
  sounds_.erase(id);
  if (mixer_) mixer_->drop(id);
}

void OpenAlOutput::start(const SoundStart& sounds, Time now) {
  if (!mixer_ && !openDevice()) {
    reopenFailed_ = true;  // the engine finds it lost, and looks for another
    sounds.tell("skipped", now);
    return;
  }
  // Reopening the device took its time: the sounds' moment is now.
  now = std::max(now, std::chrono::steady_clock::now());
  if (sounds.late(now)) {
    sounds.tell("skipped", now);
    return;
  }
  std::vector<SoundId> ids;
  for (const SoundStart::Sound& sound : sounds.sounds) ids.push_back(sound.id);
  const std::vector<SoundId> started = mixer_->startTogether(ids);
  // A device lost a moment ago stops every sound it is given at once.
  const bool heard = mixer_->playing();
  for (const SoundStart::Sound& sound : sounds.sounds) {
    const bool on = heard && std::find(started.begin(), started.end(), sound.id) != started.end();
    sounds.tell(sound, on ? "started" : "skipped", now);
  }
}

bool OpenAlOutput::playing() const {
  return mixer_ && mixer_->playing();
}

void OpenAlOutput::rest() {
  closeDevice();
}

bool OpenAlOutput::lost() {
  if (!device_) return reopenFailed_;  // resting: the next start finds out
  ALCint connected = ALC_TRUE;
  if (tellsLoss_) al_.alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
  return connected != ALC_TRUE;
}

}  // namespace trinero
