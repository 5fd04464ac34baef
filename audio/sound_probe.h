// sound_probe.h: what the tests ask of the audio runtime, and only they: the
// worker answers once it has handled every sound asked before, and the caller
// waits for the answer (a few seconds at most), which the game never does.
#pragma once

#include <chrono>

#include "audio/sound_output.h"
#include "audio/sound_player.h"

namespace trinero {

class SoundOutputProbe {
 public:
  // A player's sound; -1 when it is not open.
  static SoundOutput::Sound sound(const SoundPlayer& player) { return player.sound_; }

  // The device is open and holds the sound, ready to play it at once.
  static bool ready(SoundOutput::Sound sound);
  // The bytes of the sound the device holds; -1 when it is not ready.
  static int loadedBytes(SoundOutput::Sound sound);
  // How far the sound has played since it last started, in frames; -1 when
  // it is not ready.
  static int playedFrames(SoundOutput::Sound sound);
  // The device rests: nothing has played for a while.
  static bool resting();
  // When the worker last had the device open, on the steady clock; the
  // clock's epoch while it never has.
  static std::chrono::steady_clock::time_point deviceOpenedAt();

  static bool ready(const SoundPlayer& player) { return ready(sound(player)); }
  static int loadedBytes(const SoundPlayer& player) { return loadedBytes(sound(player)); }
  static int playedFrames(const SoundPlayer& player) { return playedFrames(sound(player)); }
};

}  // namespace trinero
