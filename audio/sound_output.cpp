// sound_output.cpp: the audio worker: it opens the device, starts the sounds
// the game asks for, lets the device rest when all is quiet, opens it again
// when it was lost, and closes it when the game ends.
#include "audio/sound_output.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>

#include "audio/openal_library.h"

namespace trinero {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A sound the worker cannot start within this of being asked would be heard
// out of step with its card: it is skipped (a device still opening, or a
// sound server that does not answer).
constexpr milliseconds kLate{250};
// Quiet for this long, the device rests until the next sound: no mixing, and
// the sound server may suspend its output.
constexpr milliseconds kQuiet{1500};
// How often the worker looks whether the device is still there, playing and
// resting; a sound server that went away takes the device with it. A resting
// device is looked at seldom, as every look wakes the worker.
constexpr milliseconds kConnectionCheck{2000}, kRestingConnectionCheck{10000};
// After a device is lost, the worker tries to open one again after these
// waits, doubling; every sound asked meanwhile tries at once as well.
constexpr milliseconds kFirstRetry{500}, kLastRetry{8000};
// How long closing the game waits for the worker to close the device.
constexpr milliseconds kCloseWait{500};
// How long a test's question waits for its answer.
constexpr milliseconds kAnswerWait{3000};

enum Question { kReady, kLoadedBytes, kPlayedFrames, kResting };

// Workers still inside the sound library when the game closed.
std::atomic<int> abandonedWorkers{0};

// The sound library cleans up when the program ends (it unloads the sound
// server's client library, for one); a worker still waiting inside it must not
// meet that. When the program ends with one waiting, it ends at once, with its
// own exit status, before any library's clean-up. Registered after the
// libraries' own, so it runs before them.
void endIfAbandonedWorkerWaits(int status) {
  if (abandonedWorkers.load() == 0) return;
  std::fflush(nullptr);
  std::_Exit(status);
}

void endAtExitIfAbandonedWorkerWaits() {
  static std::once_flag once;
  std::call_once(once, [] {
#if defined(__GLIBC__)
    on_exit([](int status, void*) { endIfAbandonedWorkerWaits(status); }, nullptr);
#else
    // Without on_exit the status is not known here; the game itself always
    // ends with 0.
    std::atexit([] { endIfAbandonedWorkerWaits(EXIT_SUCCESS); });
#endif
  });
}

double steadySeconds(Clock::time_point at) {
  return std::chrono::duration<double>(at.time_since_epoch()).count();
}

}  // namespace

struct SoundOutput::Entry {
  WaveSound sound;
  std::string name;
};

struct SoundOutput::Request {
  enum class Kind { Play, Ask } kind = Kind::Play;
  std::vector<Sound> sounds;  // to play together; or the one asked about
  Clock::time_point asked;
  std::FILE* log = nullptr;
  int question = kReady;
  std::uint64_t ticket = 0;
};

struct SoundOutput::Shared {
  std::mutex mutex;
  std::condition_variable toWorker;
  std::condition_variable toGame;
  std::vector<std::shared_ptr<const Entry>> entries;
  std::deque<Request> requests;
  bool quiet = false;  // the sound libraries' own messages are off
  bool closing = false;
  bool closed = false;
  bool abandoned = false;  // the game closed without waiting for the worker
  std::uint64_t lastTicket = 0;
  std::uint64_t answeredTicket = 0;
  int answer = -1;
};

// Runs on the worker thread only: everything on the device is its own.
class SoundOutput::Worker {
 public:
  explicit Worker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  void run();

 private:
  enum class State { Open, Lost, Off };
  struct Slot {
    enum class State { Waiting, Loaded, Failed } state = State::Waiting;
    ALuint buffer = 0;
    ALuint source = 0;
  };

  bool closingAsked() const;
  void handle(const Request& request);
  void play(const Request& request);
  int answer(const Request& request);
  void keepUp();
  Clock::time_point nextDeadline() const;

  bool openDevice();
  void closeDevice();
  bool connected() const;
  void lose();
  void reopen();
  bool load(Sound sound);
  bool anyPlaying() const;
  void log(std::FILE* log, Sound sound, const char* what, Clock::time_point at) const;

  std::shared_ptr<Shared> shared_;
  std::vector<std::shared_ptr<const Entry>> entries_;
  std::vector<Slot> slots_;
  const OpenAl* al_ = nullptr;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  LPALCDEVICEPAUSESOFT pause_ = nullptr;  // null where the device cannot rest
  LPALCDEVICERESUMESOFT resume_ = nullptr;
  bool tellsLoss_ = false;  // the device says when it is lost
  State state_ = State::Off;
  bool resting_ = false;
  Clock::time_point restAt_;
  Clock::time_point checkAt_;
  Clock::time_point retryAt_;
  milliseconds retryAfter_ = kFirstRetry;
};

void SoundOutput::Worker::run() {
  al_ = loadOpenAl(shared_->quiet);
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    entries_ = shared_->entries;
  }
  if (openDevice()) {
    state_ = State::Open;
  } else {
    std::fprintf(stderr, "trinero: sound is off: %s\n",
                 al_ ? "no sound device could be opened"
                     : "OpenAL Soft (libopenal.so.1) could not be loaded");
  }
  std::unique_lock<std::mutex> lock(shared_->mutex);
  for (;;) {
    const auto waiting = [this] { return shared_->closing || !shared_->requests.empty(); };
    const Clock::time_point deadline = nextDeadline();
    if (deadline == Clock::time_point::max()) {
      shared_->toWorker.wait(lock, waiting);
    } else {
      shared_->toWorker.wait_until(lock, deadline, waiting);
    }
    if (shared_->closing) break;
    std::deque<Request> requests;
    requests.swap(shared_->requests);
    entries_ = shared_->entries;
    lock.unlock();
    // Closing asked meanwhile wins over the rest of the batch: nothing more may
    // wait on a sound server once the game is on its way out.
    for (const Request& request : requests) {
      if (closingAsked()) break;
      handle(request);
    }
    if (!closingAsked()) keepUp();
    lock.lock();
  }
  lock.unlock();
  closeDevice();
  lock.lock();
  shared_->closed = true;
  if (shared_->abandoned) --abandonedWorkers;
  shared_->toGame.notify_all();
}

bool SoundOutput::Worker::closingAsked() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->closing;
}

void SoundOutput::Worker::handle(const Request& request) {
  if (request.kind == Request::Kind::Play) {
    play(request);
    return;
  }
  const int value = answer(request);
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->answer = value;
  shared_->answeredTicket = request.ticket;
  shared_->toGame.notify_all();
}

void SoundOutput::Worker::play(const Request& request) {
  if (state_ == State::Open && !connected()) lose();
  if (state_ == State::Lost) reopen();
  Clock::time_point now = Clock::now();
  if (state_ != State::Open || now - request.asked > kLate) {
    for (Sound sound : request.sounds) log(request.log, sound, "skipped", now);
    return;
  }
  std::vector<ALuint> sources;
  std::vector<Sound> sounds;
  for (Sound sound : request.sounds) {
    if (!load(sound)) {
      log(request.log, sound, "skipped", now);
      continue;
    }
    sources.push_back(slots_[static_cast<std::size_t>(sound)].source);
    sounds.push_back(sound);
  }
  if (sources.empty()) return;
  if (resting_) {
    resume_(device_);
    resting_ = false;
    checkAt_ = std::min(checkAt_, Clock::now() + kConnectionCheck);
  }
  const auto count = static_cast<ALsizei>(sources.size());
  al_->alSourceRewindv(count, sources.data());
  al_->alSourcePlayv(count, sources.data());
  now = Clock::now();
  restAt_ = now + kQuiet;
  // A device lost a moment ago stops every sound it is given at once.
  bool heard = true;
  for (ALuint source : sources) {
    ALint state = AL_STOPPED;
    al_->alGetSourcei(source, AL_SOURCE_STATE, &state);
    heard = heard && state == AL_PLAYING;
  }
  for (Sound sound : sounds) log(request.log, sound, heard ? "started" : "skipped", now);
  if (!heard && !connected()) lose();
}

int SoundOutput::Worker::answer(const Request& request) {
  const Sound sound = request.sounds.front();
  if (request.question == kResting) return state_ == State::Open && resting_;
  if (state_ != State::Open || !load(sound)) return request.question == kReady ? 0 : -1;
  const Slot& slot = slots_[static_cast<std::size_t>(sound)];
  ALint value = 0;
  switch (request.question) {
    case kReady:
      return 1;
    case kLoadedBytes:
      al_->alGetBufferi(slot.buffer, AL_SIZE, &value);
      return value;
    default:
      al_->alGetSourcei(slot.source, AL_SAMPLE_OFFSET, &value);
      return value;
  }
}

// What the worker does when no request came: look after the device.
void SoundOutput::Worker::keepUp() {
  const Clock::time_point now = Clock::now();
  if (state_ == State::Lost) {
    if (now >= retryAt_) reopen();
    return;
  }
  if (state_ != State::Open) return;
  if (now >= checkAt_) {
    checkAt_ = now + (resting_ ? kRestingConnectionCheck : kConnectionCheck);
    if (!connected()) {
      lose();
      reopen();
      return;
    }
  }
  if (!resting_ && pause_ && now >= restAt_) {
    if (anyPlaying()) {
      restAt_ = now + kQuiet / 4;
    } else {
      pause_(device_);
      resting_ = true;
      checkAt_ = now + kRestingConnectionCheck;
    }
  }
}

Clock::time_point SoundOutput::Worker::nextDeadline() const {
  switch (state_) {
    case State::Open:
      return resting_ || !pause_ ? checkAt_ : std::min(checkAt_, restAt_);
    case State::Lost:
      return retryAt_;
    case State::Off:
      break;
  }
  return Clock::time_point::max();
}

bool SoundOutput::Worker::openDevice() {
  if (!al_) return false;
  ALCdevice* device = al_->alcOpenDevice(nullptr);
  if (!device) return false;
  ALCcontext* context = al_->alcCreateContext(device, nullptr);
  if (!context || !al_->alcMakeContextCurrent(context)) {
    if (context) al_->alcDestroyContext(context);
    al_->alcCloseDevice(device);
    return false;
  }
  device_ = device;
  context_ = context;
  pause_ = nullptr;
  resume_ = nullptr;
  if (al_->alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
    pause_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
        al_->alcGetProcAddress(device, "alcDevicePauseSOFT"));
    resume_ = reinterpret_cast<LPALCDEVICERESUMESOFT>(
        al_->alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    if (!pause_ || !resume_) pause_ = nullptr;
  }
  tellsLoss_ = al_->alcIsExtensionPresent(device, "ALC_EXT_disconnect");
  resting_ = false;
  const Clock::time_point now = Clock::now();
  restAt_ = now + kQuiet;
  checkAt_ = now + kConnectionCheck;
  // The sounds are on the device before the first is asked for.
  slots_.assign(entries_.size(), Slot{});
  for (std::size_t i = 0; i < entries_.size(); ++i) load(static_cast<Sound>(i));
  return true;
}

void SoundOutput::Worker::closeDevice() {
  if (!device_) return;
  for (Slot& slot : slots_) {
    if (slot.state != Slot::State::Loaded) continue;
    al_->alDeleteSources(1, &slot.source);
    al_->alDeleteBuffers(1, &slot.buffer);
  }
  slots_.clear();
  al_->alcMakeContextCurrent(nullptr);
  al_->alcDestroyContext(context_);
  al_->alcCloseDevice(device_);
  device_ = nullptr;
  context_ = nullptr;
  resting_ = false;
}

bool SoundOutput::Worker::connected() const {
  ALCint connected = ALC_TRUE;
  if (tellsLoss_) al_->alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
  return connected == ALC_TRUE;
}

void SoundOutput::Worker::lose() {
  closeDevice();
  state_ = State::Lost;
  retryAfter_ = kFirstRetry;
  retryAt_ = Clock::now();
}

void SoundOutput::Worker::reopen() {
  if (openDevice()) {
    state_ = State::Open;
    return;
  }
  retryAt_ = Clock::now() + retryAfter_;
  retryAfter_ = std::min(retryAfter_ * 2, kLastRetry);
}

bool SoundOutput::Worker::load(Sound sound) {
  const auto index = static_cast<std::size_t>(sound);
  if (index >= entries_.size()) return false;
  if (slots_.size() < entries_.size()) slots_.resize(entries_.size());
  Slot& slot = slots_[index];
  if (slot.state != Slot::State::Waiting) return slot.state == Slot::State::Loaded;
  const WaveSound& s = entries_[index]->sound;
  const bool stereo = s.channels == 2;
  const ALenum format = s.bitsPerSample == 16 ? (stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16)
                                              : (stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8);
  al_->alGetError();
  al_->alGenBuffers(1, &slot.buffer);
  al_->alBufferData(slot.buffer, format, s.samples.data(), static_cast<ALsizei>(s.samples.size()),
                    s.sampleRate);
  al_->alGenSources(1, &slot.source);
  al_->alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(slot.buffer));
  if (al_->alGetError() != AL_NO_ERROR) {
    al_->alDeleteSources(1, &slot.source);
    al_->alDeleteBuffers(1, &slot.buffer);
    slot.state = Slot::State::Failed;
    return false;
  }
  slot.state = Slot::State::Loaded;
  return true;
}

bool SoundOutput::Worker::anyPlaying() const {
  for (const Slot& slot : slots_) {
    if (slot.state != Slot::State::Loaded) continue;
    ALint state = AL_STOPPED;
    al_->alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
  }
  return false;
}

void SoundOutput::Worker::log(std::FILE* log, Sound sound, const char* what,
                              Clock::time_point at) const {
  const auto index = static_cast<std::size_t>(sound);
  if (!log || index >= entries_.size()) return;
  std::fprintf(log, "sound %s %s %.6f\n", entries_[index]->name.c_str(), what, steadySeconds(at));
  std::fflush(log);
}

SoundOutput::SoundOutput() : shared_(std::make_shared<Shared>()) {}

SoundOutput::~SoundOutput() {
  if (!thread_.joinable()) return;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->closing = true;
  shared_->toWorker.notify_all();
  if (shared_->toGame.wait_for(lock, kCloseWait, [this] { return shared_->closed; })) {
    lock.unlock();
    thread_.join();
    return;
  }
  // The worker waits inside the sound library for a sound server that stopped
  // answering. The game goes on closing without it; the worker ends by itself
  // if the server answers after all.
  shared_->abandoned = true;
  ++abandonedWorkers;
  lock.unlock();
  thread_.detach();
  endAtExitIfAbandonedWorkerWaits();
}

SoundOutput::Sound SoundOutput::add(WaveSound sound, std::string name) {
  auto entry = std::make_shared<const Entry>(Entry{std::move(sound), std::move(name)});
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->entries.push_back(std::move(entry));
  return static_cast<Sound>(shared_->entries.size() - 1);
}

void SoundOutput::prepareProcess() {
  quietSoundLibraries();
}

void SoundOutput::startOpening() {
  if (thread_.joinable()) return;
  if (shared_->closed) return;  // no thread could be started: no sound
  shared_->quiet = quietSoundLibraries();
  try {
    thread_ = std::thread([shared = shared_] { Worker(shared).run(); });
  } catch (const std::system_error&) {
    shared_->closed = true;
  }
}

void SoundOutput::request(Request request) {
  startOpening();
  if (!thread_.joinable()) return;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->requests.push_back(std::move(request));
  shared_->toWorker.notify_all();
}

void SoundOutput::play(Sound sound) {
  if (holding_ > 0) {
    if (std::find(waiting_.begin(), waiting_.end(), sound) == waiting_.end()) {
      waiting_.push_back(sound);
    }
    return;
  }
  Request r;
  r.sounds = {sound};
  r.asked = Clock::now();
  r.log = log_;
  request(std::move(r));
}

void SoundOutput::startWaiting() {
  if (waiting_.empty()) return;
  Request r;
  r.sounds.swap(waiting_);
  r.asked = Clock::now();
  r.log = log_;
  request(std::move(r));
}

int SoundOutput::ask(int question, Sound sound) {
  startOpening();
  if (!thread_.joinable()) return -1;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  Request r;
  r.kind = Request::Kind::Ask;
  r.sounds = {sound};
  r.question = question;
  r.ticket = ++shared_->lastTicket;
  shared_->requests.push_back(r);
  shared_->toWorker.notify_all();
  const bool answered = shared_->toGame.wait_for(
      lock, kAnswerWait, [&] { return shared_->answeredTicket == r.ticket; });
  return answered ? shared_->answer : -1;
}

bool SoundOutput::ready(Sound sound) {
  return ask(kReady, sound) == 1;
}

int SoundOutput::loadedBytes(Sound sound) {
  return ask(kLoadedBytes, sound);
}

int SoundOutput::playedFrames(Sound sound) {
  return ask(kPlayedFrames, sound);
}

bool SoundOutput::resting() {
  return ask(kResting, 0) == 1;
}

}  // namespace trinero
