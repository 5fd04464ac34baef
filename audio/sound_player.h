// sound_player.h: one sound of the game with its own player, so the pair
// sound can start while the turn-up sound still plays.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "audio/sound_output.h"
#include "files/sound_file.h"

namespace trinero {

class SoundPlayer : public QObject {
 public:
  SoundPlayer(const char* name, QString path, SoundOutput& output, QObject* parent);

  // Reads and checks the file, once, and keeps its sound; says why not when
  // the file is missing, unreadable or not a playable WAVE. What was checked
  // is what plays: the file is never read again. A machine without a sound
  // device is no problem: it plays silently.
  FileOutcome<WaveProblem> open();
  const QString& path() const { return path_; }
  bool isOpen() const { return sound_.has_value(); }

  // Stops the sound if it plays and starts it again from its beginning;
  // returns at once. Does nothing on a player that is not open.
  void rewindAndPlay();

 private:
  QString path_;
  SoundOutput& output_;
  std::optional<SoundId> sound_;
};

}  // namespace trinero
