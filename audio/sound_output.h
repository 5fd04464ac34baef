// sound_output.h: the window's hold on the game's audio: its sounds, kept on
// the program's one audio thread (audio_thread.h), and the sounds of one event
// started together. The thread opens the output once the window is on screen,
// lets it rest while nothing plays, opens it again when it was lost, and
// closes it when the application ends; with no output the game plays
// silently.
#pragma once

#include <vector>

#include "audio/audio_thread.h"
#include "audio/sound_start.h"
#include "formats/wave_file.h"

namespace trinero {

class SoundOutput {
 public:
  // Settles, before any other thread runs, what the sound libraries read from
  // the environment, and sets up the sound log (sound_log.h): the program's
  // entry calls it first.
  static void prepareProcess();

  explicit SoundOutput(AudioThread& audio = AudioThread::instance());
  // Its sounds leave the output; returns at once. The output stays open for
  // the next window until the application ends.
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Keeps a sound for playing; the name is for the sound log.
  SoundId add(WaveSound sound, std::string name);
  // Starts the audio thread, which opens the output; later calls do nothing.
  void startOpening();
  // Stops the sound if it plays and starts it again from its beginning;
  // returns at once. A sound asked for while the output still opens plays as
  // soon as it is open; one that cannot start soon enough to be on time
  // (kLateSound) is skipped.
  void play(SoundId sound);
  // A sound may follow soon (a card is pressed): an output slow to wake from
  // its rest wakes now. Returns at once.
  void prepare();

  // While one lives, the sounds asked for wait and then start together, on
  // the same sample of the mix: a pair's sound exactly over its card's.
  class Together {
   public:
    explicit Together(SoundOutput& output) : output_(output) { ++output_.holding_; }
    ~Together() {
      if (--output_.holding_ == 0) output_.startHeldBack();
    }
    Together(const Together&) = delete;
    Together& operator=(const Together&) = delete;

   private:
    SoundOutput& output_;
  };

 private:
  void startHeldBack();

  AudioThread& audio_;
  std::vector<SoundId> sounds_;  // this window's, released with it
  int holding_ = 0;
  std::vector<SoundId> heldBack_;  // to start when the last Together goes
};

}  // namespace trinero
