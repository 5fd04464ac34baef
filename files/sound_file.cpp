// sound_file.cpp: loading a sound.
#include "files/sound_file.h"

namespace trinero {

LoadedSound loadSound(const QString& path) {
  const GameFile file = readGameFile(path, kMaxSoundBytes);
  // Nothing was parsed, so the problem stays None and the file status alone makes ok() false.
  if (file.status != FileStatus::Read) return {std::nullopt, {file.status, WaveProblem::None}};
  WaveRead read = readWave(reinterpret_cast<const std::uint8_t*>(file.bytes.constData()),
                           static_cast<std::size_t>(file.bytes.size()));
  if (!read.sound) return {std::nullopt, {FileStatus::Read, read.problem}};
  // The empty braces default to Read and None, the one pair ok() accepts.
  return {std::move(read.sound), {}};
}

}  // namespace trinero
