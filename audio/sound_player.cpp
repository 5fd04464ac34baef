// sound_player.cpp: opening a sound from its file and playing it.
#include "audio/sound_player.h"

namespace trinero {

SoundPlayer::SoundPlayer(const char* name, QString path, SoundOutput& output, QObject* parent)
    : QObject(parent), path_(std::move(path)), output_(output) {
  setObjectName(QString::fromLatin1(name));
}

FileOutcome<WaveProblem> SoundPlayer::open() {
  const GameFile file = readGameFile(path_, kMaxSoundBytes);
  if (file.status != FileStatus::Read) return {file.status, WaveProblem::None};
  WaveRead read = readWave(reinterpret_cast<const std::uint8_t*>(file.bytes.constData()),
                           static_cast<std::size_t>(file.bytes.size()));
  if (!read.sound) return {FileStatus::Read, read.problem};
  sound_ = output_.add(std::move(*read.sound), objectName().toStdString());
  return {};
}

void SoundPlayer::rewindAndPlay() {
  if (isOpen()) output_.play(sound_);
}

}  // namespace trinero
