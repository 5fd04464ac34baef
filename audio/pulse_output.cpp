// pulse_output.cpp: the game's own stream on the sound server.
#include "audio/pulse_output.h"

#include <algorithm>
#include <utility>

#include "files/game_name.h"

namespace trinero {

namespace {

// Stereo in floats: the server mixes and converts the game's frames as it
// does every program's, and no limiter of the mixer's own reshapes a pair's
// two sounds.
constexpr int kChannels = 2;
// A rate every server and the mixer take, for a server that names none.
constexpr unsigned kFallbackRate = 48000;
// Beyond what the server keeps queued, how long mixed frames may take to be
// heard: until then a stream emptied would cut them.
constexpr std::chrono::milliseconds kHeardMargin{50};

bool good(pa_context_state_t state) {
  return PA_CONTEXT_IS_GOOD(state);
}

// A rate the mixer takes, or 0.
unsigned takenRate(const pa_sample_spec& format) {
  constexpr unsigned kLowest = 8000, kHighest = 192000;
  return format.rate >= kLowest && format.rate <= kHighest ? format.rate : 0;
}

}  // namespace

PulseOutput::PulseOutput(const PulseLibrary& pulse, const OpenAl& al, std::function<void()> changed)
    : pulse_(pulse), al_(al), changed_(std::move(changed)) {}

PulseOutput::~PulseOutput() {
  if (loop_) {
    pulse_.threaded_mainloop_lock(loop_);
    if (stream_) {
      pulse_.stream_set_write_callback(stream_, nullptr, nullptr);
      pulse_.stream_set_buffer_attr_callback(stream_, nullptr, nullptr);
      pulse_.stream_set_state_callback(stream_, nullptr, nullptr);
      pulse_.stream_disconnect(stream_);
      pulse_.stream_unref(stream_);
    }
    if (context_) {
      pulse_.context_set_state_callback(context_, nullptr, nullptr);
      pulse_.context_disconnect(context_);
      pulse_.context_unref(context_);
    }
    pulse_.threaded_mainloop_unlock(loop_);
    // The client thread is gone after this: nothing calls back any more.
    pulse_.threaded_mainloop_stop(loop_);
    pulse_.threaded_mainloop_free(loop_);
  }
  skipAskedSounds();
  mixer_.reset();
  if (loopback_) al_.alcCloseDevice(loopback_);
}

AudioOutput::Opened PulseOutput::open() {
  if (!al_.alcLoopbackOpenDeviceSOFT) return Opened::NoDevice;
  loop_ = pulse_.threaded_mainloop_new();
  if (!loop_ || pulse_.threaded_mainloop_start(loop_) < 0) return Opened::NoDevice;
  pulse_.threaded_mainloop_lock(loop_);
  deadline_ = pulse_.rtclock_now() +
              static_cast<pa_usec_t>(std::chrono::microseconds(kServerAnswer).count());
  Opened opened = connect();
  pulse_.threaded_mainloop_unlock(loop_);
  // The mixer is made outside the loop's lock: the sound library may speak to
  // the server itself the first time it starts.
  if (opened == Opened::Yes && !makeMixer()) opened = Opened::NoDevice;
  if (opened != Opened::Yes) return opened;
  pulse_.threaded_mainloop_lock(loop_);
  opened = connectStream();
  pulse_.threaded_mainloop_unlock(loop_);
  return opened;
}

// The server, and the rate of the output it plays to, so that it need not
// resample the game.
AudioOutput::Opened PulseOutput::connect() {
  pa_proplist* properties = pulse_.proplist_new();
  pulse_.proplist_sets(properties, PA_PROP_APPLICATION_NAME, kTitle);
  pulse_.proplist_sets(properties, PA_PROP_APPLICATION_ID, kAppId);
  pulse_.proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, kAppId);
  context_ =
      pulse_.context_new_with_proplist(pulse_.threaded_mainloop_get_api(loop_), kTitle, properties);
  pulse_.proplist_free(properties);
  if (!context_) return Opened::NoDevice;
  pulse_.context_set_state_callback(context_, contextChanged, this);
  // A game never starts a sound server of its own.
  if (pulse_.context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return Opened::NoDevice;
  }
  const bool answered = waitUntil([this] {
    const pa_context_state_t state = pulse_.context_get_state(context_);
    return state == PA_CONTEXT_READY || !good(state);
  });
  if (!answered) return Opened::NoAnswer;
  if (pulse_.context_get_state(context_) != PA_CONTEXT_READY) return Opened::NoDevice;
  if (!waitFor(pulse_.context_get_server_info(context_, serverInfo, this))) return Opened::NoAnswer;
  if (!sink_.empty() &&
      !waitFor(pulse_.context_get_sink_info_by_name(context_, sink_.c_str(), sinkInfo, this))) {
    return Opened::NoAnswer;
  }
  if (rate_ == 0) rate_ = kFallbackRate;
  return Opened::Yes;
}

bool PulseOutput::makeMixer() {
  loopback_ = al_.alcLoopbackOpenDeviceSOFT(nullptr);
  if (!loopback_) return false;
  if (!al_.alcIsRenderFormatSupportedSOFT(loopback_, static_cast<ALCsizei>(rate_), ALC_STEREO_SOFT,
                                          ALC_FLOAT_SOFT)) {
    rate_ = kFallbackRate;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               static_cast<ALCint>(rate_),
                               0};
  mixer_ = Mixer::make(al_, loopback_, attributes);
  frameBytes_ = sizeof(float) * kChannels;
  return mixer_ != nullptr;
}

AudioOutput::Opened PulseOutput::connectStream() {
  const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, rate_, kChannels};
  const auto bytes = [this](std::chrono::milliseconds length) {
    return static_cast<std::uint32_t>(rate_ * length.count() / 1000 * frameBytes_);
  };
  // Asked for in small steps, so that the server asks for frames often and a
  // sound started between two requests waits little. A stream that runs out
  // waits for a step's worth before it plays on: a step of the server's graph
  // that comes between emptying the stream and the sound's first frames, or a
  // refill that comes late, then delays the sound by a step instead of passing
  // over that much of it.
  const pa_buffer_attr buffer{static_cast<std::uint32_t>(-1), bytes(kQueued), bytes(kStep),
                              bytes(kStep), static_cast<std::uint32_t>(-1)};
  pa_proplist* properties = pulse_.proplist_new();
  pulse_.proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
  stream_ = pulse_.stream_new_with_proplist(context_, "効果音", &format, nullptr, properties);
  pulse_.proplist_free(properties);
  if (!stream_) return Opened::NoDevice;
  pulse_.stream_set_state_callback(stream_, streamChanged, this);
  pulse_.stream_set_write_callback(stream_, framesAsked, this);
  pulse_.stream_set_buffer_attr_callback(stream_, bufferChanged, this);
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
  if (pulse_.stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
    return Opened::NoDevice;
  }
  const bool answered = waitUntil([this] {
    const pa_stream_state_t state = pulse_.stream_get_state(stream_);
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
  });
  if (!answered) return Opened::NoAnswer;
  if (!streamReady()) return Opened::NoDevice;
  bufferChanged(stream_, this);
  return Opened::Yes;
}

// Waits, with the loop's lock held, until `done`, or until the opening's
// deadline passes: false then.
bool PulseOutput::waitUntil(const std::function<bool()>& done) {
  outOfTime_ = pulse_.rtclock_now() >= deadline_;
  pa_time_event* timer =
      outOfTime_ ? nullptr : pulse_.context_rttime_new(context_, deadline_, outOfTime, this);
  while (!done() && !outOfTime_) pulse_.threaded_mainloop_wait(loop_);
  if (timer) pulse_.threaded_mainloop_get_api(loop_)->time_free(timer);
  return done();
}

bool PulseOutput::waitFor(pa_operation* operation) {
  if (!operation) return true;  // the context failed; the caller finds out
  const bool done =
      waitUntil([&] { return pulse_.operation_get_state(operation) != PA_OPERATION_RUNNING; });
  pulse_.operation_unref(operation);
  return done;
}

void PulseOutput::outOfTime(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  output->outOfTime_ = true;
  output->pulse_.threaded_mainloop_signal(output->loop_, 0);
}

void PulseOutput::contextChanged(pa_context* context, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (!good(output->pulse_.context_get_state(context))) output->lose();
  output->pulse_.threaded_mainloop_signal(output->loop_, 0);
}

void PulseOutput::streamChanged(pa_stream* stream, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (!PA_STREAM_IS_GOOD(output->pulse_.stream_get_state(stream))) output->lose();
  output->pulse_.threaded_mainloop_signal(output->loop_, 0);
}

void PulseOutput::serverInfo(pa_context*, const pa_server_info* info, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (info) {
    output->rate_ = takenRate(info->sample_spec);
    if (info->default_sink_name) output->sink_ = info->default_sink_name;
  }
  output->pulse_.threaded_mainloop_signal(output->loop_, 0);
}

void PulseOutput::sinkInfo(pa_context*, const pa_sink_info* info, int, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (info && takenRate(info->sample_spec) != 0) output->rate_ = info->sample_spec.rate;
  output->pulse_.threaded_mainloop_signal(output->loop_, 0);
}

// What the server keeps queued, granted at connecting or changed since (the
// stream moved to another output): mixed frames are heard within it.
void PulseOutput::bufferChanged(pa_stream* stream, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  const pa_buffer_attr* granted = output->pulse_.stream_get_buffer_attr(stream);
  if (!granted || output->frameBytes_ == 0 || output->rate_ == 0) return;
  const auto queued = std::chrono::microseconds(std::uint64_t{granted->tlength} * 1000000 /
                                                (output->frameBytes_ * output->rate_));
  const std::lock_guard<std::mutex> lock(output->mutex_);
  output->drained_ = queued + kHeardMargin;
}

// The server went away, or dropped the stream: the audio thread opens
// another output when a server answers again.
void PulseOutput::lose() {
  if (!lost_.exchange(true) && changed_) changed_();
}

bool PulseOutput::streamReady() const {
  return stream_ && pulse_.stream_get_state(stream_) == PA_STREAM_READY;
}

bool PulseOutput::hold(SoundId id, std::shared_ptr<const WaveSound> sound) {
  return mixer_->hold(id, *sound);
}

void PulseOutput::drop(SoundId id) {
  mixer_->drop(id);
}

void PulseOutput::start(const SoundStart& sounds, Time) {
  const bool quiet = !playing(Clock::now());
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    asked_.push_back(sounds);
  }
  // The sounds go out with the first frames mixed after them. A stream that
  // holds only silence is emptied first, and a resting one uncorked, so that
  // they are the next thing the server plays; the frames follow once the
  // server says it has done that. Behind a sound still playing, they wait for
  // the server to ask for more. Either way nothing is written but when the
  // server answers or asks: one that stopped doing so is given nothing it
  // would play late.
  pulse_.threaded_mainloop_lock(loop_);
  const bool wasResting = resting_.exchange(false);
  if (!streamReady()) {
    lose();
    pulse_.threaded_mainloop_unlock(loop_);
    skipAskedSounds();
    return;
  }
  pa_operation* asked = nullptr;
  if (wasResting) {
    asked = pulse_.stream_cork(stream_, 0, emptied, this);
  } else if (quiet && !waitingForServer_) {
    asked = pulse_.stream_flush(stream_, emptied, this);
  }
  if (asked) {
    waitingForServer_ = true;
    pulse_.operation_unref(asked);
  } else if (wasResting) {
    lose();  // the server would not take the stream's uncorking
  }
  pulse_.threaded_mainloop_unlock(loop_);
  if (lost_) skipAskedSounds();
}

// The server has uncorked or emptied the stream: the frames go where it plays
// next, which is where the last ones ended on a server that waits for a step's
// worth after running out, and past them on one that played on. It has asked
// for little yet, though its steps may take more at a time (PipeWire's on a
// virtual machine): the first frames are enough for two of its largest
// requests, so that the sound never runs dry at its start.
void PulseOutput::emptied(pa_stream* stream, int success, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  output->waitingForServer_ = false;
  if (!success) {
    output->lose();
    return;
  }
  output->fromPlayingPoint_ = true;
  const pa_buffer_attr* granted = output->pulse_.stream_get_buffer_attr(stream);
  const std::size_t asked = output->pulse_.stream_writable_size(stream);
  if (!granted || asked == static_cast<std::size_t>(-1)) return;
  output->fill(std::max({asked, std::size_t{granted->tlength} * 2, output->largestAsk_ * 2}));
}

bool PulseOutput::playing() const {
  return playing(Clock::now());
}

bool PulseOutput::playing(Clock::time_point now) const {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!asked_.empty() || now - lastSoundMixed_ < drained_) return true;
  }
  return mixer_->playing();
}

void PulseOutput::rest() {
  if (resting_.exchange(true)) return;
  // Corked and emptied, the stream asks nothing of the server, and the next
  // sound is the first thing it plays.
  pulse_.threaded_mainloop_lock(loop_);
  if (streamReady()) {
    for (pa_operation* done : {pulse_.stream_cork(stream_, 1, nullptr, nullptr),
                               pulse_.stream_flush(stream_, nullptr, nullptr)}) {
      if (done) pulse_.operation_unref(done);
    }
  }
  pulse_.threaded_mainloop_unlock(loop_);
}

void PulseOutput::framesAsked(pa_stream*, std::size_t bytes, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (!output->resting_ && !output->waitingForServer_) {
    output->largestAsk_ = std::max(output->largestAsk_, bytes);
  }
  output->fill(bytes);
}

// Mixes the frames the server asked for, starting the sounds asked for since
// with the first of them. A corked stream, or one the server has not yet
// emptied or uncorked, gets nothing: it would only play it before the sounds.
void PulseOutput::fill(std::size_t bytes) {
  if (resting_ || waitingForServer_ || !streamReady()) return;
  if (bytes == static_cast<std::size_t>(-1)) return;  // the stream is failing
  bytes -= bytes % frameBytes_;
  if (bytes == 0) return;
  startAskedSounds();
  while (bytes > 0) {
    void* data = nullptr;
    std::size_t size = bytes;
    if (pulse_.stream_begin_write(stream_, &data, &size) < 0 || !data) return;
    size = std::min(size, bytes);
    size -= size % frameBytes_;
    if (size == 0) {
      pulse_.stream_cancel_write(stream_);
      return;
    }
    mixer_->render(data, static_cast<int>(size / frameBytes_));
    pulse_.stream_write(
        stream_, data, size, nullptr, 0,
        std::exchange(fromPlayingPoint_, false) ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE);
    bytes -= size;
  }
  if (mixer_->playing()) {
    const std::lock_guard<std::mutex> lock(mutex_);
    lastSoundMixed_ = Clock::now();
  }
}

// The sounds asked for since the last frames: started now, or skipped when the
// server took so long to ask that they would be late.
void PulseOutput::startAskedSounds() {
  std::vector<SoundStart> starts;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    starts.swap(asked_);
  }
  for (const SoundStart& sounds : starts) {
    const Time now = Clock::now();
    if (sounds.late(now)) {
      sounds.tell("skipped", now);
      continue;
    }
    std::vector<SoundId> ids;
    for (const SoundStart::Sound& sound : sounds.sounds) ids.push_back(sound.id);
    const std::vector<SoundId> started = mixer_->startTogether(ids);
    for (const SoundStart::Sound& sound : sounds.sounds) {
      const bool on = std::find(started.begin(), started.end(), sound.id) != started.end();
      sounds.tell(sound, on ? "started" : "skipped", now);
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    lastSoundMixed_ = now;
  }
}

// Sounds that never reached a server that went away: each has its line.
void PulseOutput::skipAskedSounds() {
  std::vector<SoundStart> starts;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    starts.swap(asked_);
  }
  for (const SoundStart& sounds : starts) sounds.tell("skipped", Clock::now());
}

}  // namespace trinero
