// audio_runtime.h: the program's one audio runtime, inside the audio folder
// only. It owns OpenAL Soft once loaded, the device, its context and the
// worker thread that holds them, for the whole process: every SoundOutput is
// a handle onto it, however many there are, one after another or at once.
#pragma once

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "formats/wave_file.h"

namespace trinero {

// The game's thread's end of what the worker tells: whether the device is
// open. Lives on the thread that first made a SoundOutput; the worker posts
// to it and never waits for it.
class DeviceNews : public QObject {
  Q_OBJECT
 public:
  bool open() const { return open_; }
  void tell(bool open);

 signals:
  // The device opened, at start or again after it was lost.
  void opened();

 private:
  bool open_ = false;
};

class AudioRuntime {
 public:
  using Sound = int;
  using Clock = std::chrono::steady_clock;

  // Made on first use, on the game's thread; never destroyed, as its worker
  // may outlive every destructor (see letGo).
  static AudioRuntime& instance();

  AudioRuntime(const AudioRuntime&) = delete;
  AudioRuntime& operator=(const AudioRuntime&) = delete;

  Sound add(WaveSound sound, std::string name);
  // The sounds are no longer needed: their samples leave the device.
  void release(const std::vector<Sound>& sounds);
  // Starts the worker, which opens the device; later calls do nothing.
  void startOpening();
  // Starts the sounds together, from their beginnings; returns at once.
  void play(std::vector<Sound> sounds);
  const DeviceNews& news() const { return *news_; }

 private:
  friend class SoundOutputProbe;
  struct Entry;    // a sound kept for playing
  struct Request;  // what the game's thread asks of the worker
  class Worker;    // the worker's own: the device and all on it
  enum Question { kReady, kLoadedBytes, kPlayedFrames, kResting };  // a test's

  AudioRuntime();
  void push(Request request);
  int ask(int question, Sound sound);
  void tellOpen(bool open);
  // The one place where the worker is let go: when the application object
  // ends (the game's, or a test's), after the window is gone. It asks the
  // worker to close the device and waits half a second at most: a worker held
  // by a sound server that stopped answering is left behind, and the program
  // then ends without the libraries' clean-up (endIfWorkerWaits).
  static void letGo();
  static void endIfWorkerWaits(int status);

  std::mutex mutex_;
  std::condition_variable toWorker_;
  std::condition_variable toGame_;
  std::vector<std::shared_ptr<const Entry>> entries_;  // by Sound; null once released
  std::deque<Request> requests_;
  std::thread thread_;
  DeviceNews* news_;
  bool quiet_ = false;    // the sound libraries' own messages are off
  bool started_ = false;  // startOpening was called
  bool closing_ = false;
  bool closed_ = false;           // the worker has ended, or never ran
  Clock::time_point openedAt_{};  // when the device last opened, for tests
  std::uint64_t lastTicket_ = 0;
  std::uint64_t answeredTicket_ = 0;
  int answer_ = -1;
};

}  // namespace trinero
