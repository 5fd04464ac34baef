// audio_engine.h: when the game's sound opens, plays, rests and opens again:
// the audio thread's decisions, taken on a clock it is handed, so that tests
// take them on virtual time.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audio/audio_output.h"
#include "audio/sound_start.h"
#include "formats/wave_file.h"

namespace trinero {

// Quiet for this long, the output rests until the next sound: nothing is
// mixed, and the sound server may suspend its output.
inline constexpr std::chrono::milliseconds kQuiet{1500};
// An output that cannot tell when it is lost is looked at this often while it
// plays, and never while it rests: a sound asked for looks first.
inline constexpr std::chrono::milliseconds kLookAgain{2000};
// With no output, the engine tries to open one again after these waits,
// doubling; every sound asked for meanwhile tries at once as well.
inline constexpr std::chrono::milliseconds kFirstRetry{500}, kLastRetry{8000};

class AudioEngine {
 public:
  using Time = std::chrono::steady_clock::time_point;
  using Clock = std::function<Time()>;

  // `changed` is handed to the outputs for their news; `warn` says, once, that
  // the game plays silently, and why.
  AudioEngine(OutputMaker make, Clock clock, std::function<void()> changed,
              std::function<void(const std::string&)> warn);

  void hold(SoundId id, std::shared_ptr<const WaveSound> sound);
  void drop(SoundId id);
  // Opens an output for the first time; later opens follow by themselves.
  void open();
  void play(const SoundStart& sounds);
  // Looks after the output: called at nextLook(), and when an output has news.
  void look();
  // When look() is next due; Time::max() when nothing waits for time, as
  // while the output rests.
  Time nextLook() const;

 private:
  enum class State { Closed, Open, Missing, NoLibrary };

  bool tryOpen();
  void lose();

  OutputMaker make_;
  Clock clock_;
  std::function<void()> changed_;
  std::function<void(const std::string&)> warn_;
  std::map<SoundId, std::shared_ptr<const WaveSound>> sounds_;
  std::unique_ptr<AudioOutput> output_;
  State state_ = State::Closed;
  bool resting_ = false;
  bool toldSilent_ = false;
  Time restAt_{};
  Time lookAt_{};
  Time retryAt_{};
  std::chrono::milliseconds retryAfter_ = kFirstRetry;
};

}  // namespace trinero
