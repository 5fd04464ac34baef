// openal_output.h: the game's sound through OpenAL Soft's own device, with
// the library's drivers and the player's settings for it: the output where no
// sound server of the desktop answers, or where the player chose the
// library's drivers or its buffer themselves.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "audio/openal_library.h"

namespace trinero {

// Quiet for this long, OpenAL Soft's own device is closed until the next
// sound. Longer than the game's own stream rests after: opening the device
// again takes some milliseconds, some tens on a busy machine, so the device
// is reopened only after a pause in the game, not between the cards of a
// turn; and it is reopened as a card is pressed, ahead of the click.
inline constexpr std::chrono::seconds kDeviceQuiet{10};

class OpenAlOutput : public AudioOutput {
 public:
  OpenAlOutput(const OpenAl& al, OutputHooks hooks) : al_(al), hooks_(std::move(hooks)) {}
  ~OpenAlOutput() override;

  Opened open(std::chrono::milliseconds patience) override;
  bool hold(SoundId id, std::shared_ptr<const WaveSound> sound) override;
  void drop(SoundId id) override;
  // A rested output opens its device again first. The sounds are judged by
  // when they will be heard: after the reopening, and the device's latency
  // (its buffer, where the library tells it).
  void start(const SoundStart& sounds, Time now) override;
  bool playing() const override;
  std::chrono::milliseconds restAfter() const override { return kDeviceQuiet; }
  // Closes the device: paused, its sound server's client would still ask the
  // server for the stream's timing every second and a half.
  void rest() override;
  // Opens the rested device ahead of the sound a press may bring.
  bool prepare() override;
  bool lost() override;
  bool tellsWhenLost() const override { return false; }
  const char* name() const override { return "OpenAL Soft's own device"; }

 private:
  bool openDevice();
  void closeDevice();
  Time::duration latency() const;

  const OpenAl& al_;
  OutputHooks hooks_;
  std::map<SoundId, std::shared_ptr<const WaveSound>> sounds_;  // held again on reopening
  ALCdevice* device_ = nullptr;
  std::unique_ptr<Mixer> mixer_;
  bool tellsLoss_ = false;  // the device says when it is lost
  bool tellsLatency_ = false;
  bool reopenFailed_ = false;
};

}  // namespace trinero
