// wave_file.h: checks that a sound file is a WAVE the game can play, before
// any audio device is touched, so a bad file is reported at start-up.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace trinero {

struct WaveFormat {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
};

// What is wrong with the bytes of a would-be WAVE file, or the format when
// nothing is: plain PCM, 8 to 32 bits, 1 or 2 channels, with its data whole.
struct WaveCheck {
  std::optional<WaveFormat> format;
  QString problem;  // set when format is empty
};

WaveCheck checkWave(const QByteArray& bytes);

}  // namespace trinero
