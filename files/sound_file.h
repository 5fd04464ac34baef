// sound_file.h: one of the game's sounds, read from its WAVE file once at
// start-up.
#pragma once

#include <QString>
#include <optional>

#include "files/game_file.h"
#include "formats/wave_file.h"

namespace trinero {

// The most bytes a sound file may have: a short effect, never more.
inline constexpr qint64 kMaxSoundBytes = 16 * 1024 * 1024;

// A sound when the outcome is ok, else why not: the file is missing,
// unreadable, too large or not a playable WAVE.
struct LoadedSound {
  std::optional<WaveSound> sound;
  FileOutcome<WaveProblem> outcome;
};
LoadedSound loadSound(const QString& path);

}  // namespace trinero
