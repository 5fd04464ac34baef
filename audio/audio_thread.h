// audio_thread.h: the program's one audio thread. It owns the sound library,
// the output and everything on it for the whole process; the game's thread
// only hands it sounds and never waits for it.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_output.h"
#include "audio/sound_start.h"
#include "formats/wave_file.h"

namespace trinero {

class AudioThread {
 public:
  // The program's, with the program's outputs (output_choice.h). Made on first
  // use and never destroyed: its thread may outlive every destructor when a
  // sound server stops answering (see letGo).
  static AudioThread& instance();
  // A thread of its own with these outputs, closed and joined when it goes:
  // for tests.
  explicit AudioThread(OutputMaker outputs);
  ~AudioThread();
  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;

  // Keeps a sound for playing, numbered once; its samples reach the output
  // once it is open. The name is for the sound log.
  SoundId add(WaveSound sound, std::string name);
  // The sounds are no longer needed: their samples leave the output.
  void release(const std::vector<SoundId>& ids);
  // Starts the thread, which opens the output; later calls do nothing.
  void startOpening();
  // Starts the sounds together, from their beginnings; returns at once.
  void play(const std::vector<SoundId>& ids);
  // A sound may follow soon: an output slow to wake wakes now. Returns at
  // once; does nothing before the thread has started.
  void prepare();

 private:
  struct Request;
  void run();
  void push(Request request);
  void changed();
  // The one place where the program's thread is let go: when the application
  // object ends, after the window is gone. It asks the thread to close the
  // output and waits half a second at most: a thread held by a sound server
  // that stopped answering is left behind, and the program then ends without
  // the libraries' clean-up (endIfThreadWaits).
  static void letGo();
  static void endIfThreadWaits(int status);

  OutputMaker outputs_;
  std::mutex mutex_;
  std::condition_variable toThread_;
  std::condition_variable toGame_;
  std::deque<Request> requests_;
  std::vector<std::string> names_;  // by SoundId
  std::thread thread_;
  bool program_ = false;  // let go when the application ends
  bool started_ = false;
  bool changed_ = false;  // an output has news
  bool closing_ = false;
  bool closed_ = false;  // the thread has ended, or never ran
};

}  // namespace trinero
