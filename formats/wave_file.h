// wave_file.h: reads one of the game's sounds from the bytes of a WAVE file.
// Standard C++ only, so that fuzzing drives it without a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace trinero {

// A sound ready for the player: plain PCM, 8 bits unsigned or 16 bits signed
// in the machine's own byte order, mono or stereo, whole frames only.
struct WaveSound {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<std::uint8_t> samples;
};

// What keeps a file from being one of the game's sounds; the window words it.
enum class WaveProblem {
  None,
  NotWave,       // no RIFF/WAVE header
  BrokenFormat,  // a format chunk cut short or inconsistent with itself
  TwoFormats,
  NoFormat,
  Unplayable,  // not 8 or 16-bit PCM, mono or stereo, 8 to 192 kHz
  CutShort,    // a data chunk longer than the file
  Empty,       // not one whole frame of data
  NoData,
};

// The sound, or what is wrong with the bytes.
struct WaveRead {
  std::optional<WaveSound> sound;
  WaveProblem problem = WaveProblem::None;  // set when there is no sound
};

// Checks the RIFF chunks one by one (with the pad byte after an odd-sized
// chunk), takes exactly one format chunk, plain or extensible PCM (played at
// its container's size when fewer bits are valid), and the first data chunk
// after it, cut to whole frames. A data chunk whose size says "unknown", as a
// writer to a pipe leaves it, runs to the end of the bytes; the caller caps
// how many bytes a sound may have.
WaveRead readWave(const std::uint8_t* data, std::size_t size);

}  // namespace trinero
