// audio_output.h: where the game's mixed sounds go out: a stream of its own on
// the desktop's sound server, or OpenAL Soft's own device. The audio thread
// opens one, lets it rest when all is quiet and opens another when it is lost;
// every call comes from that thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "audio/sound_start.h"
#include "formats/wave_file.h"

namespace trinero {

class AudioOutput {
 public:
  using Time = std::chrono::steady_clock::time_point;

  enum class Opened {
    Yes,
    NoDevice,  // none there, or one that refused: another output may do
    NoAnswer,  // a sound server is there but did not answer in time: try it later
  };

  virtual ~AudioOutput() = default;

  // Opens the output and readies it to play. Waits for a sound server a few
  // seconds at most.
  virtual Opened open() = 0;
  // Puts a sound's samples on the output; false when it cannot take them.
  virtual bool hold(SoundId id, std::shared_ptr<const WaveSound> sound) = 0;
  virtual void drop(SoundId id) = 0;
  // Starts one event's sounds together from their beginnings, or skips them
  // when they would be late (SoundStart::late), and tells the sound log which;
  // `now` is the audio thread's moment. An output that mixes on its sound
  // server's request starts them with the next frames it mixes and decides
  // there whether they are late.
  virtual void start(const SoundStart& sounds, Time now) = 0;
  // A sound still plays, or waits to start.
  virtual bool playing() const = 0;
  // Rests while all is quiet: nothing is mixed, nothing asks the sound server
  // anything, and the server may suspend its output. The next start wakes it.
  virtual void rest() = 0;
  // The output went away with its sound server or device.
  virtual bool lost() = 0;
  // The output calls its `changed` hook as soon as it is lost; one that does
  // not is asked from time to time while it plays.
  virtual bool tellsWhenLost() const = 0;
};

// Makes the outputs the program may use, in the order to try them; `changed`
// is for an output to call, from any thread, when it has news for the audio
// thread (it was lost). Empty when no sound library could be loaded.
using OutputMaker =
    std::function<std::vector<std::unique_ptr<AudioOutput>>(std::function<void()> changed)>;

}  // namespace trinero
