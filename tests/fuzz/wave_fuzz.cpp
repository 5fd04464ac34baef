// wave_fuzz.cpp: feeds any bytes to the sound reader. Beyond the sanitizers'
// checks: a sound is one the player can take as it is, or it is refused with
// a reason.
#include <cstdlib>

#include "formats/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const trinero::WaveRead read = trinero::readWave(data, size);
  if (!read.sound) {
    if (read.problem == trinero::WaveProblem::None) std::abort();
    return 0;
  }
  const trinero::WaveSound& s = *read.sound;
  const bool formatOk = (s.channels == 1 || s.channels == 2) &&
                        (s.bitsPerSample == 8 || s.bitsPerSample == 16) && s.sampleRate >= 8000 &&
                        s.sampleRate <= 192000;
  const std::size_t frame = std::size_t(s.channels) * std::size_t(s.bitsPerSample / 8);
  if (!formatOk || s.samples.empty() || s.samples.size() % frame != 0 || s.samples.size() > size) {
    std::abort();
  }
  return 0;
}
