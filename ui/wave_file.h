// wave_file.h: reads one of the game's sounds from the bytes of a WAVE file.
// Standard C++ only, so that fuzzing drives it without a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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

// The sound, or what is wrong with the bytes, in the words of the error box.
struct WaveRead {
  std::optional<WaveSound> sound;
  std::string problem;  // UTF-8; set when there is no sound
};

// Checks the RIFF chunks one by one (with the pad byte after an odd-sized
// chunk), takes exactly one format chunk, plain or extensible PCM, and the
// first data chunk after it, cut to whole frames.
WaveRead readWave(const std::uint8_t* data, std::size_t size);

}  // namespace trinero
