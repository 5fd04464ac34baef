// openal_output.cpp: OpenAL Soft's own device, closed while all is quiet.
#include "audio/openal_output.h"

#include <algorithm>
#include <vector>

namespace trinero {

OpenAlOutput::~OpenAlOutput() {
  closeDevice();
}

// The library's own drivers keep their own time for a server: `patience` is
// the game's stream's.
AudioOutput::Opened OpenAlOutput::open(std::chrono::milliseconds) {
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
  tellsLatency_ =
      al_.alcGetInteger64vSOFT && al_.alcIsExtensionPresent(device_, "ALC_SOFT_device_clock");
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

// How long the device takes to play what is mixed now: what its buffer holds.
OpenAlOutput::Time::duration OpenAlOutput::latency() const {
  if (!tellsLatency_) return {};
  ALCint64SOFT nanoseconds = 0;
  al_.alcGetInteger64vSOFT(device_, ALC_DEVICE_LATENCY_SOFT, 1, &nanoseconds);
  return std::chrono::duration_cast<Time::duration>(
      std::chrono::nanoseconds(std::max<ALCint64SOFT>(nanoseconds, 0)));
}

void OpenAlOutput::start(const SoundStart& sounds, Time now) {
  const bool reopened = !mixer_;
  if (reopened && !openDevice()) {
    reopenFailed_ = true;  // the engine finds it lost, and looks for another
    sounds.tell("skipped", hooks_.clock());
    return;
  }
  // The device mixes a sound in as it starts, behind what its buffer holds;
  // reopening it took its time.
  const Time at = reopened ? hooks_.clock() : now;
  sounds.startOrSkip(at + latency(), at, [this](const std::vector<SoundId>& ids) {
    std::vector<SoundId> started = mixer_->startTogether(ids);
    // A device lost a moment ago stops every sound it is given at once.
    if (!mixer_->playing()) started.clear();
    return started;
  });
}

bool OpenAlOutput::playing() const {
  return mixer_ && mixer_->playing();
}

void OpenAlOutput::rest() {
  closeDevice();
}

bool OpenAlOutput::prepare() {
  if (mixer_) return false;
  if (!openDevice()) reopenFailed_ = true;  // the engine finds it lost
  return mixer_ != nullptr;
}

bool OpenAlOutput::lost() {
  if (!device_) return reopenFailed_;  // resting: the next start finds out
  ALCint connected = ALC_TRUE;
  if (tellsLoss_) al_.alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
  return connected != ALC_TRUE;
}

}  // namespace trinero
