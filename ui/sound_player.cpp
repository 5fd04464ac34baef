// sound_player.cpp: opening and playing a sound with Qt Multimedia.
#include "ui/sound_player.h"

#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "ui/error_box.h"
#include "ui/wave_file.h"

namespace trinero {

namespace {
constexpr qint64 kMaxSoundBytes = 16 * 1024 * 1024;  // a short effect, never more
}

SoundPlayer::SoundPlayer(const char* name, QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
  setObjectName(QString::fromLatin1(name));
}

void SoundPlayer::open() {
  const QFileInfo info(path_);
  if (!info.exists()) {
    throw PlatformError(QStringLiteral("サウンド ファイル %1 が見つかりません").arg(path_));
  }
  QFile file(path_);
  if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
    throw PlatformError(QStringLiteral("サウンド ファイル %1 を読み込めません").arg(path_));
  }
  if (file.size() > kMaxSoundBytes) {
    throw PlatformError(QStringLiteral("サウンド ファイル %1 が大きすぎます").arg(path_));
  }
  const WaveCheck check = checkWave(file.readAll());
  if (!check.format) {
    throw PlatformError(
        QStringLiteral("サウンド ファイル %1 を開けません: %2").arg(path_, check.problem));
  }
  open_ = true;
}

void SoundPlayer::createEffect() {
  if (effect_) return;
  effect_ = new QSoundEffect(this);
  effect_->setSource(QUrl::fromLocalFile(QFileInfo(path_).absoluteFilePath()));
}

void SoundPlayer::rewindAndPlay() {
  if (!open_) return;
  // The audio backend starts with the first sound, so that it costs the
  // window's first frame nothing.
  createEffect();
  effect_->stop();
  effect_->play();
}

}  // namespace trinero
