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

// An output that cannot tell when it is lost is looked at this often while it
// plays, and never while it rests: a sound asked for looks first.
inline constexpr std::chrono::milliseconds kLookAgain{2000};
// With no output, the engine tries to open one again after these waits,
// doubling; every sound asked for meanwhile tries at once as well. With an
// output other than the best (OpenAL Soft's own device, when no sound server
// answered), it tries the better ones after the same waits while that output
// is awake and nothing plays, and as it rests: the game's own stream once a
// server answers. While it rests, nothing is tried.
inline constexpr std::chrono::milliseconds kFirstRetry{500}, kLastRetry{8000};

class AudioEngine {
 public:
  using Time = std::chrono::steady_clock::time_point;
  using Clock = std::function<Time()>;

  // `clock` and `changed` are handed to the outputs, the clock for their
  // moments and `changed` for their news; `warn` says in a line when the game
  // turns silent, and why, and when its sound is back.
  AudioEngine(OutputMaker make, Clock clock, std::function<void()> changed,
              std::function<void(const std::string&)> warn);

  void hold(SoundId id, std::shared_ptr<const WaveSound> sound);
  void drop(SoundId id);
  // Opens an output for the first time; later opens follow by themselves.
  void open();
  void play(const SoundStart& sounds);
  // A sound may follow soon (a card is pressed).
  void prepare();
  // Looks after the output: called at nextLook(), and when an output has news.
  void look();
  // When look() is next due; Time::max() when nothing waits for time, as
  // while the output rests.
  Time nextLook() const;

 private:
  enum class State { Closed, Open, Missing, NoLibrary };
  // Why the game is silent, or None.
  enum class Silence { None, NoLibrary, NoServer, NoDevice, NoAnswer };

  OutputHooks hooks() const;
  bool tryOpen();
  void use(std::unique_ptr<AudioOutput> output, std::size_t rank);
  void tryBetter(Time now);
  void lose();
  void awake(Time now);
  void tell(Silence why);

  OutputMaker make_;
  Clock clock_;
  std::function<void()> changed_;
  std::function<void(const std::string&)> warn_;
  std::map<SoundId, std::shared_ptr<const WaveSound>> sounds_;
  std::unique_ptr<AudioOutput> output_;
  std::size_t rank_ = 0;  // the output's place in the maker's order: 0 is the best
  State state_ = State::Closed;
  bool resting_ = false;
  Silence said_ = Silence::None;  // the last line said
  Time restAt_{};
  Time lookAt_{};
  Time retryAt_{};
  std::chrono::milliseconds retryAfter_ = kFirstRetry;
  Time betterAt_{};
  std::chrono::milliseconds betterAfter_ = kFirstRetry;
};

}  // namespace trinero
