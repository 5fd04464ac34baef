// sound_output.h: the game's one audio output, through OpenAL Soft. One worker
// thread owns the device, from opening it once the window is on screen to
// closing it when the game ends; the game's thread only hands it sounds to
// start and never waits for a sound server. While nothing plays the worker lets
// the device rest, so a game waiting for a player costs neither itself nor the
// sound server any work; a device lost with its sound server is opened again
// when the server is back. With no device the game plays silently. Each sound
// plays on a source of its own, so the pair sound mixes over the turn-up sound
// of the same click. OpenAL's current context belongs to the whole process:
// there is one SoundOutput per program.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "formats/wave_file.h"

namespace trinero {

class SoundOutput {
 public:
  using Sound = int;

  // Settles, before any other thread runs, what the sound libraries read from
  // the environment: the program's entry calls it first.
  static void prepareProcess();

  SoundOutput();
  // Closes the device, waiting half a second at most: a sound server that
  // stopped answering can hold the worker inside the sound library for half a
  // minute. The game then closes without it, and when the program ends with
  // the worker still waiting, it ends at once (see sound_output.cpp).
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Keeps a sound for playing; its samples reach the device once it is open.
  // The name is only for the sound log.
  Sound add(WaveSound sound, std::string name);

  // Writes one line to `log` for every start of a sound asked from now on: its
  // name and the steady clock's seconds when the device was told to start it
  // ("sound Mpr_ok started 1234.567890"). A recording of the output can then be
  // lined up with what the game played. A sound that cannot be heard, with no
  // device or one just lost, is logged as "skipped" instead.
  void logStartsTo(std::FILE* log) { log_ = log; }

  // Starts the worker, which opens the device; later calls do nothing.
  void startOpening();

  // Stops the sound if it plays and starts it again from its beginning;
  // returns at once. A sound the worker cannot start soon enough to be on
  // time, as when the device is still opening, is skipped.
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

  // Questions for tests, answered by the worker once it has handled every
  // sound asked before; the caller waits for the answer (a few seconds at most).
  // The device is open and holds the sound, ready to play it at once.
  bool ready(Sound sound);
  // The bytes of the sound the device holds; -1 when it is not ready.
  int loadedBytes(Sound sound);
  // How far the sound has played since it last started, in frames; -1 when
  // it is not ready.
  int playedFrames(Sound sound);
  // The device rests: nothing has played for a while.
  bool resting();

 private:
  struct Entry;    // a sound kept for playing
  struct Request;  // what the game's thread asks of the worker
  struct Shared;   // what the two threads share
  class Worker;    // the worker's own: the device and all on it

  int ask(int question, Sound sound);
  void request(Request request);
  void startWaiting();

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  int holding_ = 0;
  std::vector<Sound> waiting_;  // to start when the last Together goes
  std::FILE* log_ = nullptr;
};

}  // namespace trinero
