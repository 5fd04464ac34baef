// audio_output.h: where the game's mixed sounds go out: a stream of its own on
// the desktop's sound server, or OpenAL Soft's own device. The audio thread
// opens one, lets it rest when all is quiet and opens another when it is lost;
// every call comes from that thread. No output reads the clock itself: it is
// handed the audio thread's, so that tests run it on virtual time.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "audio/sound_start.h"
#include "formats/wave_file.h"

namespace trinero {

// Quiet for this long, the game's own stream rests until the next sound:
// nothing is mixed, and the sound server may suspend its output.
inline constexpr std::chrono::milliseconds kQuiet{1500};
// How long opening waits, in all, for a sound server that does not answer,
// while the game has no output to play through.
inline constexpr std::chrono::milliseconds kServerAnswer{2000};
// ...and while another output plays: the audio thread waits that long at
// most, so a click meanwhile is still started within kLateSound.
inline constexpr std::chrono::milliseconds kBetterAnswer = kLateSound / 2;

class AudioOutput {
 public:
  using Time = std::chrono::steady_clock::time_point;

  enum class Opened {
    Yes,
    NoDevice,  // none there, or one that refused: another output may do
    NoServer,  // no sound server there to take the game's stream
    NoAnswer,  // a sound server is there but did not answer in time: try it later
  };

  virtual ~AudioOutput() = default;

  // Opens the output and readies it to play. Waits for a sound server no
  // longer than `patience` (kServerAnswer, or kBetterAnswer).
  virtual Opened open(std::chrono::milliseconds patience) = 0;
  // Puts a sound's samples on the output; false when it cannot take them.
  virtual bool hold(SoundId id, std::shared_ptr<const WaveSound> sound) = 0;
  virtual void drop(SoundId id) = 0;
  // Starts one event's sounds together from their beginnings, or skips them
  // when they would be heard late (SoundStart::startOrSkip); `now` is the
  // audio thread's moment. An output that mixes on its sound server's request
  // starts them with the next frames it mixes and judges them there, by when
  // those frames will be heard.
  virtual void start(const SoundStart& sounds, Time now) = 0;
  // A sound still plays, waits to start, or has not yet been heard.
  virtual bool playing() const = 0;
  // How long all must be quiet before the output rests.
  virtual std::chrono::milliseconds restAfter() const = 0;
  // Rests while all is quiet: nothing is mixed, nothing asks the sound server
  // anything, and the server may suspend its output. The next start wakes it.
  virtual void rest() = 0;
  // A sound may follow soon (a card is pressed): an output slow to wake from
  // its rest wakes now. True when it woke, and so rests again once quiet.
  virtual bool prepare() { return false; }
  // The output went away with its sound server or device.
  virtual bool lost() = 0;
  // The output calls its `changed` hook as soon as it is lost; one that does
  // not is asked from time to time while it plays.
  virtual bool tellsWhenLost() const = 0;
  // What the player hears through, for the line that says the sound is back.
  virtual const char* name() const = 0;
};

// What the outputs are handed: the audio thread's clock, and a hook to call,
// from any thread, when they have news for the audio thread (they were lost).
struct OutputHooks {
  std::function<AudioOutput::Time()> clock;
  std::function<void()> changed;
};

// Makes the outputs the program may use, best first, in the order to try
// them. Empty when no sound library could be loaded.
using OutputMaker = std::function<std::vector<std::unique_ptr<AudioOutput>>(const OutputHooks&)>;

}  // namespace trinero
