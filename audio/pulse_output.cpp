// pulse_output.cpp: the game's own stream on the sound server.
#include "audio/pulse_output.h"

#include <algorithm>
#include <utility>

namespace trinero {

namespace {

// Stereo in floats: the server mixes and converts the game's frames as it
// does every program's, and no limiter of the mixer's own reshapes a pair's
// two sounds.
constexpr int kChannels = 2;
constexpr const char* kName = "トリネロ！神経衰弱";
constexpr const char* kAppId = "io.github.trinero.Trinero";
// A rate every server and the mixer take, for a server that names none.
constexpr unsigned kFallbackRate = 48000;
// Mixed frames reach the ear within this: a stream emptied later cuts nothing.
constexpr std::chrono::milliseconds kDrained{100};

using Clock = std::chrono::steady_clock;

bool good(pa_context_state_t state) {
  return PA_CONTEXT_IS_GOOD(state);
}

}  // namespace

PulseOutput::PulseOutput(const PulseLibrary& pulse, const OpenAl& al, std::function<void()> changed,
                         bool playersLatency)
    : pulse_(pulse), al_(al), changed_(std::move(changed)), playersLatency_(playersLatency) {}

PulseOutput::~PulseOutput() {
  if (loop_) {
    pulse_.threaded_mainloop_lock(loop_);
    if (stream_) {
      pulse_.stream_set_write_callback(stream_, nullptr, nullptr);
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
    pulse_.threaded_mainloop_stop(loop_);
    pulse_.threaded_mainloop_free(loop_);
  }
  mixer_.reset();
  if (loopback_) al_.alcCloseDevice(loopback_);
}

bool PulseOutput::open() {
  if (!al_.alcLoopbackOpenDeviceSOFT) return false;
  loop_ = pulse_.threaded_mainloop_new();
  if (!loop_ || pulse_.threaded_mainloop_start(loop_) < 0) return false;
  pulse_.threaded_mainloop_lock(loop_);
  const bool opened = openLocked();
  pulse_.threaded_mainloop_unlock(loop_);
  return opened;
}

bool PulseOutput::openLocked() {
  pa_proplist* properties = pulse_.proplist_new();
  pulse_.proplist_sets(properties, PA_PROP_APPLICATION_NAME, kName);
  pulse_.proplist_sets(properties, PA_PROP_APPLICATION_ID, kAppId);
  pulse_.proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, kAppId);
  pulse_.proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
  context_ =
      pulse_.context_new_with_proplist(pulse_.threaded_mainloop_get_api(loop_), kName, properties);
  if (!context_) {
    pulse_.proplist_free(properties);
    return false;
  }
  pulse_.context_set_state_callback(context_, contextChanged, this);
  // A game never starts a sound server of its own.
  if (pulse_.context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      !waitFor([this] {
        const pa_context_state_t state = pulse_.context_get_state(context_);
        return state == PA_CONTEXT_READY || !good(state);
      }) ||
      pulse_.context_get_state(context_) != PA_CONTEXT_READY) {
    pulse_.proplist_free(properties);
    return false;
  }

  // The rate of the output the server plays to, so that it need not resample
  // the game.
  ask(pulse_.context_get_server_info(context_, serverInfo, this));
  if (!sink_.empty()) {
    ask(pulse_.context_get_sink_info_by_name(context_, sink_.c_str(), sinkInfo, this));
  }
  if (rate_ == 0) rate_ = kFallbackRate;
  loopback_ = al_.alcLoopbackOpenDeviceSOFT(nullptr);
  if (loopback_ && !al_.alcIsRenderFormatSupportedSOFT(loopback_, static_cast<ALCsizei>(rate_),
                                                       ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    rate_ = kFallbackRate;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               static_cast<ALCint>(rate_),
                               0};
  if (loopback_) mixer_ = Mixer::make(al_, loopback_, attributes);
  if (!mixer_) {
    pulse_.proplist_free(properties);
    return false;
  }

  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, rate_, kChannels};
  frameBytes_ = sizeof(float) * kChannels;
  const auto frames = [this](std::chrono::milliseconds time) {
    return static_cast<std::uint32_t>(rate_ * time.count() / 1000);
  };
  const auto queued = static_cast<std::uint32_t>(frames(kQueued) * frameBytes_);
  // Asked for in small steps, so that the server asks for frames often and a
  // sound started between two requests waits little.
  const pa_buffer_attr buffer{static_cast<std::uint32_t>(-1), 2 * queued, 0, queued / 2,
                              static_cast<std::uint32_t>(-1)};
  stream_ = pulse_.stream_new_with_proplist(context_, "効果音", &spec, nullptr, properties);
  pulse_.proplist_free(properties);
  if (!stream_) return false;
  pulse_.stream_set_state_callback(stream_, streamChanged, this);
  pulse_.stream_set_write_callback(stream_, writable, this);
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
  if (pulse_.stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0 ||
      !waitFor([this] {
        const pa_stream_state_t state = pulse_.stream_get_state(stream_);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
      }) ||
      pulse_.stream_get_state(stream_) != PA_STREAM_READY) {
    return false;
  }
  const pa_buffer_attr* granted = pulse_.stream_get_buffer_attr(stream_);
  queuedBytes_ =
      playersLatency_ ? granted->tlength : std::min<std::size_t>(queued, granted->tlength);
  return true;
}

// Waits, with the loop's lock held, until `done`, or until the server has
// not answered for kServerAnswer.
bool PulseOutput::waitFor(const std::function<bool()>& done) {
  gaveUp_ = false;
  const pa_usec_t until = pulse_.rtclock_now() +
                          static_cast<pa_usec_t>(std::chrono::microseconds(kServerAnswer).count());
  pa_time_event* timer = pulse_.context_rttime_new(context_, until, gaveUp, this);
  while (!done() && !gaveUp_) pulse_.threaded_mainloop_wait(loop_);
  if (timer) pulse_.threaded_mainloop_get_api(loop_)->time_free(timer);
  return !gaveUp_;
}

void PulseOutput::gaveUp(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  output->gaveUp_ = true;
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

void PulseOutput::ask(pa_operation* operation) {
  if (!operation) return;
  waitFor([&] { return pulse_.operation_get_state(operation) != PA_OPERATION_RUNNING; });
  pulse_.operation_unref(operation);
}

namespace {

// A rate the mixer takes, or 0.
unsigned takenRate(const pa_sample_spec& spec) {
  constexpr unsigned kLowest = 8000, kHighest = 192000;
  return spec.rate >= kLowest && spec.rate <= kHighest ? spec.rate : 0;
}

}  // namespace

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

// The server went away, or dropped the stream: the audio thread opens
// another output when a server answers again.
void PulseOutput::lose() {
  if (!lost_.exchange(true) && changed_) changed_();
}

bool PulseOutput::hold(SoundId id, const WaveSound& sound) {
  return mixer_->hold(id, sound);
}

void PulseOutput::drop(SoundId id) {
  mixer_->drop(id);
}

void PulseOutput::start(const SoundStart& sounds, Time) {
  const bool quiet = !playing(Clock::now());
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(sounds);
  }
  // The sounds go out with the first frames mixed after them. A stream that
  // holds only silence is emptied first, and a resting one uncorked, so that
  // they are the next thing the server plays; the frames follow once the
  // server says it has done that, so a server that stopped answering gets
  // nothing it would play late. Behind a sound still playing, they wait for
  // the server to ask for more.
  pulse_.threaded_mainloop_lock(loop_);
  pa_operation* emptied = nullptr;
  if (resting_.exchange(false)) {
    emptied = pulse_.stream_cork(stream_, 0, awake, this);
  } else if (quiet && !waking_) {
    emptied = pulse_.stream_flush(stream_, awake, this);
  }
  if (emptied) {
    waking_ = true;
    pulse_.operation_unref(emptied);
  }
  fill(pulse_.stream_writable_size(stream_));
  pulse_.threaded_mainloop_unlock(loop_);
}

void PulseOutput::awake(pa_stream* stream, int, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  output->waking_ = false;
  // The emptied stream has been playing silence since: the frames go where
  // the server plays next, not where the last ones ended, or it would pass
  // over their beginning.
  output->fromPlaying_ = true;
  output->fill(output->pulse_.stream_writable_size(stream));
}

bool PulseOutput::playing() const {
  return playing(Clock::now());
}

bool PulseOutput::playing(Clock::time_point now) const {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!waiting_.empty() || now - lastSoundMixed_ < kDrained) return true;
  }
  return mixer_->playing();
}

void PulseOutput::rest() {
  if (resting_.exchange(true)) return;
  // Corked and emptied, the stream asks nothing of the server, and the next
  // sound is the first thing it plays.
  pulse_.threaded_mainloop_lock(loop_);
  for (pa_operation* done : {pulse_.stream_cork(stream_, 1, nullptr, nullptr),
                             pulse_.stream_flush(stream_, nullptr, nullptr)}) {
    if (done) pulse_.operation_unref(done);
  }
  pulse_.threaded_mainloop_unlock(loop_);
}

void PulseOutput::writable(pa_stream*, std::size_t bytes, void* self) {
  static_cast<PulseOutput*>(self)->fill(bytes);
}

// With the loop's lock held: tops the queue up to what the game keeps queued,
// starting the sounds that wait with the first of these frames. A corked
// stream gets nothing: it would only play it before the next sound.
void PulseOutput::fill(std::size_t writableBytes) {
  if (resting_ || waking_) return;
  const std::size_t length = pulse_.stream_get_buffer_attr(stream_)->tlength;
  const std::size_t queued = length > writableBytes ? length - writableBytes : 0;
  if (queued >= queuedBytes_) return;
  std::size_t bytes = queuedBytes_ - queued;
  bytes -= bytes % frameBytes_;
  if (bytes == 0) return;
  startWaiting();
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
    pulse_.stream_write(stream_, data, size, nullptr, 0,
                        std::exchange(fromPlaying_, false) ? PA_SEEK_RELATIVE_ON_READ
                                                           : PA_SEEK_RELATIVE);
    bytes -= size;
  }
  if (mixer_->playing()) {
    const std::lock_guard<std::mutex> lock(mutex_);
    lastSoundMixed_ = Clock::now();
  }
}

// The sounds asked for since the last frames: started now, or skipped when the
// server took so long to ask that they would be late.
void PulseOutput::startWaiting() {
  std::vector<SoundStart> starts;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    starts.swap(waiting_);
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

}  // namespace trinero
