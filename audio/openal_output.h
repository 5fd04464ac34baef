// openal_output.h: the game's sound through OpenAL Soft's own device, with
// the library's drivers and the player's settings for it: the output where no
// sound server of the desktop answers, or where the player chose the
// library's drivers or its buffer themselves.
#pragma once

#include <map>
#include <memory>

#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "audio/openal_library.h"

namespace trinero {

class OpenAlOutput : public AudioOutput {
 public:
  explicit OpenAlOutput(const OpenAl& al) : al_(al) {}
  ~OpenAlOutput() override;

  Opened open() override;
  bool hold(SoundId id, std::shared_ptr<const WaveSound> sound) override;
  void drop(SoundId id) override;
  // A rested output opens its device again first; a sound that then comes too
  // late is skipped.
  void start(const SoundStart& sounds, Time now) override;
  bool playing() const override;
  // Closes the device: paused, its sound server's client would still ask the
  // server for the stream's timing every second and a half.
  void rest() override;
  bool lost() override;
  bool tellsWhenLost() const override { return false; }

 private:
  bool openDevice();
  void closeDevice();

  const OpenAl& al_;
  std::map<SoundId, std::shared_ptr<const WaveSound>> sounds_;  // held again on reopening
  ALCdevice* device_ = nullptr;
  std::unique_ptr<Mixer> mixer_;
  bool tellsLoss_ = false;  // the device says when it is lost
  bool reopenFailed_ = false;
};

}  // namespace trinero
