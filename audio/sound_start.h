// sound_start.h: the sounds of one event on their way to the ear: which, when
// the game asked for them, and the rule for one that cannot be on time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace trinero {

// A sound the audio thread keeps, numbered once for the program's life.
enum class SoundId : std::uint32_t {};

// A sound that cannot start within this of being asked for is skipped: after a
// sound server's stall, or while a device could not be opened, a card's sound
// seconds late would be heard as a sound of its own. A sound a little late is
// still its card's, and better than none: the bound sits above where a delay
// is first noticed (about a tenth of a second) and holds a device's opening,
// some tens of milliseconds on a desktop's sound server, many times over. It
// is also how far the end-to-end tests let a start stray from its click.
inline constexpr std::chrono::milliseconds kLateSound{250};

// The one rule for lateness: a frame, or a sound's first frame, heard at
// `heard` when it was due at `due` is late past bearing. Every output and the
// stream's own watch on its server judge by it.
inline bool tooLate(std::chrono::steady_clock::time_point due,
                    std::chrono::steady_clock::time_point heard) {
  return heard - due > kLateSound;
}

// The sounds one event asked for: they start together, on the same sample of
// the mix, or are skipped together when late.
struct SoundStart {
  using Time = std::chrono::steady_clock::time_point;
  struct Sound {
    SoundId id;
    std::string name;  // the player's, for the sound log
  };
  // Starts the sounds given on an output, from their beginnings, and returns
  // those it started.
  using Starter = std::function<std::vector<SoundId>(const std::vector<SoundId>&)>;

  std::vector<Sound> sounds;
  Time asked;
  bool logged = false;  // the sound log was on when they were asked for

  // Whether the sounds would be late if their first frame were heard at
  // `heard`.
  bool late(Time heard) const { return tooLate(asked, heard); }
  // The rule every output follows: the sounds start when their first frame
  // will be heard in time (at `heard`: now, and what the output has queued
  // ahead of them), or are skipped and never heard; each has its line in the
  // sound log at the moment `at`. Returns the sounds started.
  std::vector<SoundId> startOrSkip(Time heard, Time at, const Starter& start) const;
  // Writes "<name> <what> <seconds>" to the sound log for every sound, when
  // the log was on: "started" or "skipped", at the moment given.
  void tell(const char* what, Time at) const;
  void tell(const Sound& sound, const char* what, Time at) const;
};

}  // namespace trinero
