// sound_player.cpp: opening a sound and playing it.
#include "audio/sound_player.h"

namespace trinero {

SoundPlayer::SoundPlayer(const char* name, QString path, SoundOutput& output, QObject* parent)
    : QObject(parent), path_(std::move(path)), output_(output) {
  setObjectName(QString::fromLatin1(name));
}

FileOutcome<WaveProblem> SoundPlayer::open() {
  LoadedSound loaded = loadSound(path_);
  if (loaded.outcome.ok())
    sound_ = output_.add(std::move(*loaded.sound), objectName().toStdString());
  return loaded.outcome;
}

void SoundPlayer::rewindAndPlay() {
  if (sound_) output_.play(*sound_);
}

}  // namespace trinero
