// audio_thread.cpp: the audio thread's loop, and letting it go at the end.
#include "audio/audio_thread.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "audio/audio_engine.h"
#include "audio/output_choice.h"
#include "audio/sound_log.h"

namespace trinero {

namespace {

using Clock = std::chrono::steady_clock;

// How long the application's end waits for the thread to close the output.
constexpr std::chrono::milliseconds kCloseWait{500};

}  // namespace

struct AudioThread::Request {
  enum class Kind { Hold, Release, Play, Prepare } kind = Kind::Play;
  SoundId id{};
  std::shared_ptr<const WaveSound> sound;  // to hold
  std::vector<SoundId> released;
  SoundStart start;  // to play
};

AudioThread& AudioThread::instance() {
  // Never destroyed: a thread let go while it waits in a frozen sound server
  // still reads it until the program ends.
  static AudioThread* const program = [] {
    auto* made = new AudioThread(programOutputs());
    made->program_ = true;
    return made;
  }();
  return *program;
}

AudioThread::AudioThread(OutputMaker outputs) : outputs_(std::move(outputs)) {}

AudioThread::~AudioThread() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  toThread_.notify_all();
  if (thread_.joinable()) thread_.join();
}

SoundId AudioThread::add(WaveSound sound, std::string name) {
  Request request;
  request.kind = Request::Kind::Hold;
  request.sound = std::make_shared<const WaveSound>(std::move(sound));
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    request.id = static_cast<SoundId>(names_.size());
    names_.push_back(std::move(name));
  }
  const SoundId id = request.id;
  push(std::move(request));
  return id;
}

void AudioThread::release(const std::vector<SoundId>& ids) {
  if (ids.empty()) return;
  Request request;
  request.kind = Request::Kind::Release;
  request.released = ids;
  push(std::move(request));
}

void AudioThread::play(const std::vector<SoundId>& ids) {
  Request request;
  request.start.asked = Clock::now();
  request.start.logged = soundLog().isInfoEnabled();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (SoundId id : ids) {
      request.start.sounds.push_back({id, names_[static_cast<std::size_t>(id)]});
    }
  }
  startOpening();
  push(std::move(request));
}

void AudioThread::prepare() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) return;
  }
  Request request;
  request.kind = Request::Kind::Prepare;
  push(std::move(request));
}

void AudioThread::push(Request request) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (closing_ || closed_) return;
    requests_.push_back(std::move(request));
  }
  toThread_.notify_all();
}

void AudioThread::changed() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    changed_ = true;
  }
  toThread_.notify_all();
}

void AudioThread::startOpening() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (started_) return;
  started_ = true;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    closed_ = true;  // no thread, no sound
    return;
  }
  // The program's thread is let go when the application ends, the game's or a
  // test's; a test's own thread is joined when it goes.
  if (program_) qAddPostRoutine(letGo);
}

void AudioThread::run() {
  std::optional<AudioEngine> engine;
  engine.emplace(
      outputs_, [] { return Clock::now(); }, [this] { changed(); },
      [](const std::string& message) { qCWarning(soundLog, "%s", message.c_str()); });
  engine->open();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto due = [this] { return closing_ || changed_ || !requests_.empty(); };
    const Clock::time_point next = engine->nextLook();
    if (next == Clock::time_point::max()) {
      toThread_.wait(lock, due);
    } else {
      toThread_.wait_until(lock, next, due);
    }
    if (closing_) break;
    std::deque<Request> requests;
    requests.swap(requests_);
    changed_ = false;
    lock.unlock();
    for (Request& request : requests) {
      switch (request.kind) {
        case Request::Kind::Hold:
          engine->hold(request.id, std::move(request.sound));
          break;
        case Request::Kind::Release:
          for (SoundId id : request.released) engine->drop(id);
          break;
        case Request::Kind::Play:
          engine->play(request.start);
          break;
        case Request::Kind::Prepare:
          engine->prepare();
          break;
      }
      // Closing asked meanwhile wins over the rest: nothing more may wait on a
      // sound server once the game is on its way out.
      const std::lock_guard<std::mutex> closing(mutex_);
      if (closing_) break;
    }
    lock.lock();
    if (closing_) break;
    lock.unlock();
    engine->look();
    lock.lock();
  }
  lock.unlock();
  engine.reset();  // and the output with it
  lock.lock();
  closed_ = true;
  toGame_.notify_all();
}

// The program ends with the thread let go still waiting in the sound library:
// it ends at once, with its own exit status, before any library's clean-up.
void AudioThread::endIfThreadWaits(int status) {
  {
    const std::lock_guard<std::mutex> lock(instance().mutex_);
    if (instance().closed_) return;
  }
  std::fflush(nullptr);
  std::_Exit(status);
}

void AudioThread::letGo() {
  AudioThread& audio = instance();
  std::unique_lock<std::mutex> lock(audio.mutex_);
  if (!audio.thread_.joinable()) return;
  audio.closing_ = true;
  audio.toThread_.notify_all();
  if (audio.toGame_.wait_for(lock, kCloseWait, [&audio] { return audio.closed_; })) {
    lock.unlock();
    audio.thread_.join();
    return;
  }
  // The thread waits inside the sound library for a sound server that stopped
  // answering: the game closes without it. The library cleans up when the
  // program ends (it unloads the sound server's client library, for one),
  // which the thread must not meet. Registered after the libraries' own, as
  // they were loaded when the thread started, the check runs before them.
  lock.unlock();
  audio.thread_.detach();
#if defined(__GLIBC__)
  on_exit([](int status, void*) { endIfThreadWaits(status); }, nullptr);
#else
  // Without on_exit the status is not known here; the game itself always
  // ends with 0.
  std::atexit([] { endIfThreadWaits(EXIT_SUCCESS); });
#endif
}

}  // namespace trinero
