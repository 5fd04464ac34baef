// audio_runtime.cpp: the audio worker: it opens the device, starts the sounds
// the game asks for, lets the device rest when all is quiet, opens it again
// when it was lost, and closes it when the game ends.
#include "audio/audio_runtime.h"

#include <QCoreApplication>
#include <QMessageLogger>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "audio/openal_library.h"
#include "audio/sound_log.h"
#include "audio/sound_output.h"

namespace trinero {

namespace {

using Clock = AudioRuntime::Clock;
using std::chrono::milliseconds;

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
// How long the application's end waits for the worker to close the device.
constexpr milliseconds kCloseWait{500};
// How long a test's question waits for its answer.
constexpr milliseconds kAnswerWait{3000};

double steadySeconds(Clock::time_point at) {
  return std::chrono::duration<double>(at.time_since_epoch()).count();
}

}  // namespace

struct AudioRuntime::Entry {
  WaveSound sound;
  std::string name;
};

struct AudioRuntime::Request {
  enum class Kind { Play, Release, Ask } kind = Kind::Play;
  std::vector<Sound> sounds;  // to play together, to release; or the one asked about
  Clock::time_point asked;
  bool log = false;  // the sound log was on when the sounds were asked for
  int question = kReady;
  std::uint64_t ticket = 0;
};

// Runs on the worker thread only: everything on the device is its own.
class AudioRuntime::Worker {
 public:
  explicit Worker(AudioRuntime& runtime) : runtime_(runtime) {}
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
  void release(const Request& request);
  int answer(const Request& request);
  void keepUp();
  Clock::time_point nextDeadline() const;

  bool openDevice();
  bool makeCurrent(ALCcontext* context) const;
  void closeDevice();
  void freeSlot(Slot& slot);
  bool connected() const;
  void lose();
  void reopen();
  bool load(Sound sound);
  bool anyPlaying() const;
  void log(bool log, Sound sound, const char* what, Clock::time_point at) const;

  AudioRuntime& runtime_;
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

void AudioRuntime::Worker::run() {
  al_ = loadOpenAl(runtime_.quiet_);
  {
    std::lock_guard<std::mutex> lock(runtime_.mutex_);
    entries_ = runtime_.entries_;
  }
  if (openDevice()) {
    state_ = State::Open;
    runtime_.tellOpen(true);
  } else {
    std::fprintf(stderr, "trinero: sound is off: %s\n",
                 al_ ? "no sound device could be opened"
                     : "OpenAL Soft (libopenal.so.1) could not be loaded");
  }
  // Sounds asked for while the device opened wait in the requests: they are
  // played now, unless that is too late.
  std::unique_lock<std::mutex> lock(runtime_.mutex_);
  for (;;) {
    const auto waiting = [this] { return runtime_.closing_ || !runtime_.requests_.empty(); };
    const Clock::time_point deadline = nextDeadline();
    if (deadline == Clock::time_point::max()) {
      runtime_.toWorker_.wait(lock, waiting);
    } else {
      runtime_.toWorker_.wait_until(lock, deadline, waiting);
    }
    if (runtime_.closing_) break;
    std::deque<Request> requests;
    requests.swap(runtime_.requests_);
    entries_ = runtime_.entries_;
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
  runtime_.closed_ = true;
  runtime_.toGame_.notify_all();
}

bool AudioRuntime::Worker::closingAsked() const {
  std::lock_guard<std::mutex> lock(runtime_.mutex_);
  return runtime_.closing_;
}

void AudioRuntime::Worker::handle(const Request& request) {
  switch (request.kind) {
    case Request::Kind::Play:
      play(request);
      return;
    case Request::Kind::Release:
      release(request);
      return;
    case Request::Kind::Ask:
      break;
  }
  const int value = answer(request);
  std::lock_guard<std::mutex> lock(runtime_.mutex_);
  runtime_.answer_ = value;
  runtime_.answeredTicket_ = request.ticket;
  runtime_.toGame_.notify_all();
}

void AudioRuntime::Worker::play(const Request& request) {
  if (state_ == State::Open && !connected()) lose();
  if (state_ == State::Lost) reopen();
  Clock::time_point now = Clock::now();
  if (state_ != State::Open || now - request.asked > kLateSound) {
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

void AudioRuntime::Worker::release(const Request& request) {
  for (Sound sound : request.sounds) {
    const auto index = static_cast<std::size_t>(sound);
    if (index < slots_.size()) freeSlot(slots_[index]);
  }
}

int AudioRuntime::Worker::answer(const Request& request) {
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
void AudioRuntime::Worker::keepUp() {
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

Clock::time_point AudioRuntime::Worker::nextDeadline() const {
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

bool AudioRuntime::Worker::openDevice() {
  if (!al_) return false;
  ALCdevice* device = al_->alcOpenDevice(nullptr);
  if (!device) return false;
  ALCcontext* context = al_->alcCreateContext(device, nullptr);
  if (!context || !makeCurrent(context)) {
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

// The context is the worker's own where the library allows: no other thread's
// sound calls could reach it, nor its calls another's context.
bool AudioRuntime::Worker::makeCurrent(ALCcontext* context) const {
  return al_->alcSetThreadContext ? al_->alcSetThreadContext(context)
                                  : al_->alcMakeContextCurrent(context);
}

void AudioRuntime::Worker::closeDevice() {
  if (!device_) return;
  for (Slot& slot : slots_) freeSlot(slot);
  slots_.clear();
  makeCurrent(nullptr);
  al_->alcDestroyContext(context_);
  al_->alcCloseDevice(device_);
  device_ = nullptr;
  context_ = nullptr;
  resting_ = false;
}

bool AudioRuntime::Worker::connected() const {
  ALCint connected = ALC_TRUE;
  if (tellsLoss_) al_->alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
  return connected == ALC_TRUE;
}

void AudioRuntime::Worker::freeSlot(Slot& slot) {
  if (slot.state == Slot::State::Loaded) {
    al_->alDeleteSources(1, &slot.source);
    al_->alDeleteBuffers(1, &slot.buffer);
  }
  // A released sound has no entry left: it is never loaded again.
  slot = Slot{};
}

void AudioRuntime::Worker::lose() {
  closeDevice();
  runtime_.tellOpen(false);
  state_ = State::Lost;
  retryAfter_ = kFirstRetry;
  retryAt_ = Clock::now();
}

void AudioRuntime::Worker::reopen() {
  if (openDevice()) {
    state_ = State::Open;
    runtime_.tellOpen(true);
    return;
  }
  retryAt_ = Clock::now() + retryAfter_;
  retryAfter_ = std::min(retryAfter_ * 2, kLastRetry);
}

bool AudioRuntime::Worker::load(Sound sound) {
  const auto index = static_cast<std::size_t>(sound);
  if (index >= entries_.size()) return false;
  if (slots_.size() < entries_.size()) slots_.resize(entries_.size());
  Slot& slot = slots_[index];
  if (slot.state != Slot::State::Waiting) return slot.state == Slot::State::Loaded;
  if (!entries_[index]) return false;  // released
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

bool AudioRuntime::Worker::anyPlaying() const {
  for (const Slot& slot : slots_) {
    if (slot.state != Slot::State::Loaded) continue;
    ALint state = AL_STOPPED;
    al_->alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
  }
  return false;
}

void AudioRuntime::Worker::log(bool log, Sound sound, const char* what,
                               Clock::time_point at) const {
  const auto index = static_cast<std::size_t>(sound);
  if (!log || index >= entries_.size() || !entries_[index]) return;
  // Past the category's own check: whether to log was settled when the sound
  // was asked for.
  QMessageLogger(nullptr, 0, nullptr, soundLog().categoryName())
      .info("%s %s %.6f", entries_[index]->name.c_str(), what, steadySeconds(at));
}

void DeviceNews::tell(bool open) {
  open_ = open;
  if (open) emit opened();
}

AudioRuntime& AudioRuntime::instance() {
  // Never destroyed: a worker let go while it waits in a frozen sound server
  // still reads it until the program ends.
  static AudioRuntime* const runtime = new AudioRuntime;
  return *runtime;
}

AudioRuntime::AudioRuntime() : news_(new DeviceNews) {}

// Called by the worker; posted to the game's thread, which never waits for it.
// Nothing is posted once the application ends.
void AudioRuntime::tellOpen(bool open) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (open) openedAt_ = Clock::now();
  if (closing_) return;
  QMetaObject::invokeMethod(
      news_, [news = news_, open] { news->tell(open); }, Qt::QueuedConnection);
}

AudioRuntime::Sound AudioRuntime::add(WaveSound sound, std::string name) {
  auto entry = std::make_shared<const Entry>(Entry{std::move(sound), std::move(name)});
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(std::move(entry));
  return static_cast<Sound>(entries_.size() - 1);
}

void AudioRuntime::release(const std::vector<Sound>& sounds) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Sound sound : sounds) entries_[static_cast<std::size_t>(sound)].reset();
  // Only a running worker holds samples on the device.
  if (sounds.empty() || !started_ || closed_ || closing_) return;
  Request r;
  r.kind = Request::Kind::Release;
  r.sounds = sounds;
  requests_.push_back(std::move(r));
  toWorker_.notify_all();
}

void AudioRuntime::startOpening() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_) return;
  started_ = true;
  quiet_ = quietSoundLibraries();
  try {
    thread_ = std::thread([this] { Worker(*this).run(); });
  } catch (const std::system_error&) {
    closed_ = true;  // no thread, no sound
    return;
  }
  // The application ends before the program does, the game's and a test's.
  qAddPostRoutine(letGo);
}

void AudioRuntime::push(Request request) {
  startOpening();
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_ || closing_) return;
  requests_.push_back(std::move(request));
  toWorker_.notify_all();
}

void AudioRuntime::play(std::vector<Sound> sounds) {
  Request r;
  r.sounds = std::move(sounds);
  r.asked = Clock::now();
  r.log = soundLog().isInfoEnabled();
  push(std::move(r));
}

// The program ends with the worker let go still waiting in the sound library:
// it ends at once, with its own exit status, before any library's clean-up.
void AudioRuntime::endIfWorkerWaits(int status) {
  {
    std::lock_guard<std::mutex> lock(instance().mutex_);
    if (instance().closed_) return;
  }
  std::fflush(nullptr);
  std::_Exit(status);
}

int AudioRuntime::ask(int question, Sound sound) {
  startOpening();
  std::unique_lock<std::mutex> lock(mutex_);
  if (closed_ || closing_) return -1;
  Request r;
  r.kind = Request::Kind::Ask;
  r.sounds = {sound};
  r.question = question;
  r.ticket = ++lastTicket_;
  requests_.push_back(r);
  toWorker_.notify_all();
  const bool answered =
      toGame_.wait_for(lock, kAnswerWait, [&] { return answeredTicket_ == r.ticket; });
  return answered ? answer_ : -1;
}

void AudioRuntime::letGo() {
  AudioRuntime& runtime = instance();
  std::unique_lock<std::mutex> lock(runtime.mutex_);
  if (!runtime.thread_.joinable()) return;
  runtime.closing_ = true;
  runtime.toWorker_.notify_all();
  if (runtime.toGame_.wait_for(lock, kCloseWait, [&runtime] { return runtime.closed_; })) {
    lock.unlock();
    runtime.thread_.join();
    return;
  }
  // The worker waits inside the sound library for a sound server that stopped
  // answering, which can take half a minute: the game closes without it. The
  // library cleans up when the program ends (it unloads the sound server's
  // client library, for one), which the worker must not meet. Registered after
  // the libraries' own, as they were loaded when the worker started, the check
  // runs before them.
  lock.unlock();
  runtime.thread_.detach();
#if defined(__GLIBC__)
  on_exit([](int status, void*) { endIfWorkerWaits(status); }, nullptr);
#else
  // Without on_exit the status is not known here; the game itself always
  // ends with 0.
  std::atexit([] { endIfWorkerWaits(EXIT_SUCCESS); });
#endif
}

}  // namespace trinero
