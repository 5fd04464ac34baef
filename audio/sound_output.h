// sound_output.h: the game's audio output, through OpenAL Soft. The program
// has one audio runtime: one worker thread owns the device, from opening it
// once the window is on screen to closing it when the application ends; the
// game's thread only hands it sounds to start and never waits for it. A
// SoundOutput is a handle onto that runtime: it keeps its own sounds there
// and tells when the device opens. While nothing plays the worker lets the
// device rest, so a game waiting for a player costs neither itself nor the
// sound server any work; a device lost with its sound server is opened again
// when the server is back. With no device the game plays silently. Each sound
// plays on a source of its own, so the pair sound mixes over the turn-up
// sound of the same click.
#pragma once

#include <QObject>
#include <chrono>
#include <string>
#include <vector>

#include "formats/wave_file.h"

namespace trinero {

// A sound the worker cannot start within this of being asked is skipped:
// after a sound server's stall, or once a device could not be opened, a card's
// sound seconds late would be heard as a sound of its own. A sound a little
// late is still its card's, and better than none: the bound sits above where
// a delay is first noticed (about a tenth of a second) and holds the device's
// opening, some tens of milliseconds on a desktop's sound server, many times
// over, so the first card's sound, asked for while the device opens, waits
// for it and is heard. It is also how far the end-to-end tests let a start
// stray from its click.
inline constexpr std::chrono::milliseconds kLateSound{250};

class SoundOutput : public QObject {
  Q_OBJECT
 public:
  using Sound = int;

  // Settles, before any other thread runs, what the sound libraries read from
  // the environment, and sets up the sound log (sound_log.h): the program's
  // entry calls it first.
  static void prepareProcess();

  explicit SoundOutput(QObject* parent = nullptr);
  // Its sounds leave the device; returns at once. The device stays open for
  // the next handle until the application ends.
  ~SoundOutput() override;

  // Keeps a sound for playing; its samples reach the device once it is open.
  // The name is for the sound log.
  Sound add(WaveSound sound, std::string name);

  // Starts the worker, which opens the device; later calls do nothing.
  void startOpening();

  // Stops the sound if it plays and starts it again from its beginning;
  // returns at once. A sound asked for while the device still opens plays as
  // soon as it is open; one the worker cannot start soon enough to be on time
  // (kLateSound) is skipped.
  void play(Sound sound);

  // The device is open, as the worker last told this thread.
  bool deviceOpen() const;

  // While one lives, the sounds asked for wait and then start together, in the
  // same instant of the mix: a pair's sound exactly over its card's.
  class Together {
   public:
    explicit Together(SoundOutput& output) : output_(output) { ++output_.holding_; }
    ~Together() {
      if (--output_.holding_ == 0) output_.startWaiting();
    }
    Together(const Together&) = delete;
    Together& operator=(const Together&) = delete;

   private:
    SoundOutput& output_;
  };

 signals:
  // The device opened, at start or again after it was lost; on this thread.
  void deviceOpened();

 private:
  void startWaiting();

  std::vector<Sound> sounds_;  // this handle's, released with it
  int holding_ = 0;
  std::vector<Sound> waiting_;  // to start when the last Together goes
};

}  // namespace trinero
