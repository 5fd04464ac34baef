// sound_player.cpp: opening a sound from its file and playing it.
#include "ui/sound_player.h"

#include "ui/error_box.h"
#include "ui/game_file.h"

namespace trinero {

namespace {

// What the error box says of a file that is no playable sound.
QString problemText(WaveProblem problem) {
  switch (problem) {
    case WaveProblem::None:
      break;
    case WaveProblem::NotWave:
      return QStringLiteral("WAVE 形式のサウンドではありません");
    case WaveProblem::BrokenFormat:
      return QStringLiteral("サウンドの形式情報が壊れています");
    case WaveProblem::TwoFormats:
      return QStringLiteral("サウンドの形式情報が二つあります");
    case WaveProblem::NoFormat:
      return QStringLiteral("サウンドの形式情報がありません");
    case WaveProblem::Unplayable:
      return QStringLiteral("再生できないサウンド形式です");
    case WaveProblem::CutShort:
      return QStringLiteral("サウンドのデータが途中で切れています");
    case WaveProblem::Empty:
      return QStringLiteral("サウンドのデータが空です");
    case WaveProblem::NoData:
      return QStringLiteral("サウンドのデータがありません");
  }
  return {};
}

}  // namespace

SoundPlayer::SoundPlayer(const char* name, QString path, SoundOutput& output, QObject* parent)
    : QObject(parent), path_(std::move(path)), output_(output) {
  setObjectName(QString::fromLatin1(name));
}

void SoundPlayer::open() {
  const GameFile file = readGameFile(path_, kMaxSoundBytes);
  switch (file.status) {
    case FileStatus::Read:
      break;
    case FileStatus::NotAFile:
      throw PlatformError(QStringLiteral("サウンド ファイル %1 が見つかりません").arg(path_));
    case FileStatus::Unreadable:
      throw PlatformError(QStringLiteral("サウンド ファイル %1 を読み込めません").arg(path_));
    case FileStatus::TooLarge:
      throw PlatformError(QStringLiteral("サウンド ファイル %1 が大きすぎます").arg(path_));
  }
  WaveRead read = readWave(reinterpret_cast<const std::uint8_t*>(file.bytes.constData()),
                           static_cast<std::size_t>(file.bytes.size()));
  if (!read.sound) {
    throw PlatformError(QStringLiteral("サウンド ファイル %1 を開けません: %2")
                            .arg(path_, problemText(read.problem)));
  }
  sound_ = output_.add(std::move(*read.sound), objectName().toStdString());
}

void SoundPlayer::rewindAndPlay() {
  if (isOpen()) output_.play(sound_);
}

}  // namespace trinero
