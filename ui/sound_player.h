// sound_player.h: one sound of the game with its own player, so the pair
// sound can start while the turn-up sound still plays.
#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

namespace trinero {

class SoundPlayer : public QObject {
 public:
  SoundPlayer(const char* name, QString path, QObject* parent);

  // Checks the file and readies the player; throws PlatformError with the
  // reason when the file is missing, unreadable or not a playable WAVE.
  // A machine without a sound device is no error: it plays silently.
  void open();
  bool isOpen() const { return open_; }

  // Stops the sound if it plays and starts it again from its beginning;
  // returns at once. Does nothing on a player that is not open.
  void rewindAndPlay();

  const QString& path() const { return path_; }

 private:
  void createEffect();

  QString path_;
  bool open_ = false;
  QSoundEffect* effect_ = nullptr;  // made for the first sound played
};

}  // namespace trinero
