// sound_output.h: the game's one audio output, through OpenAL Soft. The
// device is opened on a worker thread once the window is on screen, so the
// first frame never waits for a sound server; with no device the game plays
// silently. Each sound plays on a source of its own, so the pair sound mixes
// over the turn-up sound of the same click. OpenAL's current context belongs
// to the whole process: there is one SoundOutput per program.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/wave_file.h"

namespace trinero {

class SoundOutput {
 public:
  using Sound = int;

  SoundOutput();
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Keeps a sound for playing; its samples reach the device once it is open.
  // The name is only for the sound log.
  Sound add(WaveSound sound, std::string name);

  // Writes one line to `log` for every start of a sound that plays: its name
  // and the steady clock's seconds when the device was told to start it. A
  // recording of the output can then be lined up with what the game played.
  void logStartsTo(std::FILE* log) { log_ = log; }

  // Starts opening the device in the background; later calls do nothing.
  void startOpening();
  // The device is still being opened (a sound server that does not answer).
  bool stillOpening() const;

  // Stops the sound if it plays and starts it again from its beginning;
  // returns at once. Skipped when there is no device.
  void play(Sound sound);

  // While one lives, the sounds asked for wait and then start together, in the
  // same instant of the mix: a pair's sound exactly over its card's.
  class Together {
   public:
    explicit Together(SoundOutput& output) : output_(output) { ++output_.holding_; }
    ~Together() {
      if (--output_.holding_ == 0) output_.startWaiting();
    }
    Together(const Together&) = delete;
    Together& operator=(const Together&) = delete;

   private:
    SoundOutput& output_;
  };

  // The device is open and holds the sound, ready to play it at once.
  bool ready(Sound sound);
  // The bytes of the sound the device holds; -1 when it is not ready.
  int loadedBytes(Sound sound);
  // How far the sound has played since it last started, in frames; -1 when
  // it is not ready.
  int playedFrames(Sound sound);

 private:
  struct Opening;  // what the worker shares with the game's thread
  struct Slot;

  bool open();
  bool load(Slot& slot);
  void startWaiting();
  void logStarts(const unsigned* sources, std::size_t count) const;

  std::shared_ptr<Opening> opening_;
  std::thread worker_;
  bool waited_ = false;
  std::vector<Slot> slots_;
  int holding_ = 0;
  std::vector<unsigned> waiting_;  // sources to start when the last Together goes
  std::FILE* log_ = nullptr;
};

}  // namespace trinero
