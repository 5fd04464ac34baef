// openal_output.h: the game's sound through OpenAL Soft's own device, with
// the library's drivers and the player's settings for it: the output where no
// sound server of the desktop answers, or where the player chose the
// library's drivers or its buffer themselves.
#pragma once

#include <memory>

#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "audio/openal_library.h"

namespace trinero {

class OpenAlOutput : public AudioOutput {
 public:
  explicit OpenAlOutput(const OpenAl& al) : al_(al) {}
  ~OpenAlOutput() override;

  bool open() override;
  bool hold(SoundId id, const WaveSound& sound) override;
  void drop(SoundId id) override;
  void start(const SoundStart& sounds, Time now) override;
  bool playing() const override;
  void rest() override;
  bool lost() override;
  bool needsLooking() const override { return tellsLoss_; }

 private:
  const OpenAl& al_;
  ALCdevice* device_ = nullptr;
  std::unique_ptr<Mixer> mixer_;
  LPALCDEVICEPAUSESOFT pause_ = nullptr;  // null where the device cannot rest
  LPALCDEVICERESUMESOFT resume_ = nullptr;
  bool tellsLoss_ = false;  // the device says when it is lost
  bool resting_ = false;
};

}  // namespace trinero
