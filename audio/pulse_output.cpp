// pulse_output.cpp: the game's own stream on the sound server.
#include "audio/pulse_output.h"

#include <algorithm>
#include <utility>

#include "audio/frame_time.h"
#include "files/game_name.h"

namespace trinero {

namespace {

// Stereo in floats: the server mixes and converts the game's frames as it
// does every program's, and no limiter of the mixer's own reshapes a pair's
// two sounds.
constexpr int kChannels = 2;
// A rate every server and the mixer take, for a server that names none.
constexpr unsigned kFallbackRate = 48000;
// Beyond when the game reckons its last sound is heard, how long before the
// stream counts as silent and may be emptied for the next sound: a margin for
// a server that plays a little later than it tells.
constexpr std::chrono::milliseconds kHeardMargin{50};
// The frames a sound's late part is mixed into and dropped, at a time.
constexpr std::size_t kDropFrames = 4096;

bool good(pa_context_state_t state) {
  return PA_CONTEXT_IS_GOOD(state);
}

// A rate the mixer takes, or 0.
unsigned takenRate(const pa_sample_spec& format) {
  constexpr unsigned kLowest = 8000, kHighest = 192000;
  return format.rate >= kLowest && format.rate <= kHighest ? format.rate : 0;
}

// The client loop's lock, for one call from the audio thread.
class LoopLock {
 public:
  LoopLock(const PulseLibrary& pulse, pa_threaded_mainloop* loop) : pulse_(pulse), loop_(loop) {
    pulse_.threaded_mainloop_lock(loop_);
  }
  ~LoopLock() { pulse_.threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  const PulseLibrary& pulse_;
  pa_threaded_mainloop* loop_;
};

}  // namespace

PulseOutput::PulseOutput(const PulseLibrary& pulse, const OpenAl& al, OutputHooks hooks)
    : pulse_(pulse), al_(al), hooks_(std::move(hooks)) {}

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
    // The client thread is gone after this: nothing calls back any more.
    pulse_.threaded_mainloop_stop(loop_);
    pulse_.threaded_mainloop_free(loop_);
  }
  skipAskedSounds();
  mixer_.reset();
  if (loopback_) al_.alcCloseDevice(loopback_);
}

AudioOutput::Opened PulseOutput::open(std::chrono::milliseconds patience) {
  if (!al_.alcLoopbackOpenDeviceSOFT) return Opened::NoDevice;
  loop_ = pulse_.threaded_mainloop_new();
  if (!loop_ || pulse_.threaded_mainloop_start(loop_) < 0) return Opened::NoDevice;
  Opened opened = Opened::NoDevice;
  {
    const LoopLock lock(pulse_, loop_);
    deadline_ =
        pulse_.rtclock_now() + static_cast<pa_usec_t>(std::chrono::microseconds(patience).count());
    opened = connect();
  }
  // The mixer is made outside the loop's lock: the sound library may speak to
  // the server itself the first time it starts.
  if (opened == Opened::Yes && !makeMixer()) opened = Opened::NoDevice;
  if (opened != Opened::Yes) return opened;
  const LoopLock lock(pulse_, loop_);
  return connectStream();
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
    return Opened::NoServer;
  }
  const bool answered = waitUntil([this] {
    const pa_context_state_t state = pulse_.context_get_state(context_);
    return state == PA_CONTEXT_READY || !good(state);
  });
  if (!answered) return Opened::NoAnswer;
  if (pulse_.context_get_state(context_) != PA_CONTEXT_READY) return Opened::NoServer;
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
  if (pulse_.stream_get_state(stream_) != PA_STREAM_READY) return Opened::NoDevice;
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
  if (!good(output->pulse_.context_get_state(context))) output->on(StreamEvent::ServerGone);
  output->pulse_.threaded_mainloop_signal(output->loop_, 0);
}

void PulseOutput::streamChanged(pa_stream* stream, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (!PA_STREAM_IS_GOOD(output->pulse_.stream_get_state(stream))) {
    output->on(StreamEvent::ServerGone);
  }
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

// A request after a stall of the server, with sound in what it still holds,
// finds that sound due long ago: the stream is emptied rather than heard late.
void PulseOutput::framesAsked(pa_stream*, std::size_t bytes, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  const Time heard = output->heardFrom(output->hooks_.clock(), false);
  output->on(output->state_ == StreamState::Playing && output->stalledWithSound(heard)
                 ? StreamEvent::FramesAskedLate
                 : StreamEvent::FramesAsked,
             bytes);
}

// The server has uncorked or emptied the stream. Only the answer to the last
// request counts: an earlier one may come after the stream was corked and
// emptied again.
void PulseOutput::answered(pa_stream*, int success, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (--output->answersAwaited_ > 0) return;
  output->on(success ? StreamEvent::ServerDid : StreamEvent::ServerRefused);
}

// The server's timing: its output's latency is taken only from an answer that
// says the stream plays, which a suspended output, or a stream not yet under
// way, does not.
void PulseOutput::timed(pa_stream* stream, int success, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  output->timingAsked_ = false;
  if (!success || output->state_ != StreamState::Playing) return;
  const pa_timing_info* timing = output->pulse_.stream_get_timing_info(stream);
  if (!timing || !timing->playing) return;
  // What was written is heard later, or sooner, by the change: it is not a
  // stall.
  const Clock::duration told = std::chrono::microseconds(timing->sink_usec);
  output->due_ += told - output->outputLatency_;
  output->soundHeardBy_ += told - output->outputLatency_;
  output->outputLatency_ = told;
  output->timingWanted_ = false;
}

void PulseOutput::on(StreamEvent event, std::size_t bytes) {
  const StreamMove next = move(state_, event);
  state_ = next.state;
  switch (next.action) {
    case StreamAction::None:
      break;
    case StreamAction::Uncork:
      ask(pulse_.stream_cork(stream_, 0, answered, this));
      break;
    case StreamAction::Empty:
      ask(pulse_.stream_flush(stream_, answered, this));
      break;
    case StreamAction::CorkAndEmpty:
      // Corked and emptied, the stream asks nothing of the server, and the
      // next sound is the first thing it plays.
      for (pa_operation* done : {pulse_.stream_cork(stream_, 1, nullptr, nullptr),
                                 pulse_.stream_flush(stream_, nullptr, nullptr)}) {
        if (done) pulse_.operation_unref(done);
      }
      break;
    case StreamAction::WriteAtPlayingPoint: {
      // The whole queue, and a step more: a server whose steps take more at
      // a time than it has yet asked for (PipeWire's on a virtual machine)
      // finds enough for two of them, so that the sound never runs dry at its
      // start. No more than that: after a stall the server plays what it
      // holds before it asks again, and only then can the game empty it.
      const pa_buffer_attr* granted = pulse_.stream_get_buffer_attr(stream_);
      const std::size_t asked = pulse_.stream_writable_size(stream_);
      if (!granted || asked == static_cast<std::size_t>(-1)) break;  // failing: its news follows
      timingWanted_ = true;
      write(std::max(asked, std::size_t{granted->tlength}) + granted->minreq, true);
      break;
    }
    case StreamAction::Write:
      write(bytes, false);
      break;
    case StreamAction::TellLost:
      skipAskedSounds();
      if (hooks_.changed) hooks_.changed();
      break;
  }
}

// A request the server answers; one it cannot take means the stream is failing.
void PulseOutput::ask(pa_operation* operation) {
  if (!operation) {
    on(StreamEvent::ServerGone);
    return;
  }
  ++answersAwaited_;
  pulse_.operation_unref(operation);
}

// The server's timing is asked for after frames are written, since a wake,
// until an answer tells it: never while the stream is corked.
void PulseOutput::askTiming() {
  if (!timingWanted_ || timingAsked_ || state_ != StreamState::Playing) return;
  if (pa_operation* operation = pulse_.stream_update_timing_info(stream_, timed, this)) {
    timingAsked_ = true;
    pulse_.operation_unref(operation);
  }
}

bool PulseOutput::hold(SoundId id, std::shared_ptr<const WaveSound> sound) {
  const LoopLock lock(pulse_, loop_);
  return mixer_->hold(id, *sound);
}

void PulseOutput::drop(SoundId id) {
  const LoopLock lock(pulse_, loop_);
  mixer_->drop(id);
}

// The sounds go out with the first frames mixed after them. A stream that
// holds only silence is emptied first, and a resting one uncorked, so that
// they are the next thing the server plays; the frames follow once the server
// says it has done that. Behind a sound still playing, they wait for the
// server to ask for more.
void PulseOutput::start(const SoundStart& sounds, Time now) {
  const LoopLock lock(pulse_, loop_);
  if (state_ == StreamState::Lost) {
    sounds.tell("skipped", now);
    return;
  }
  const bool silence = quiet(now);
  asked_.push_back(sounds);
  on(silence ? StreamEvent::SoundAskedInSilence : StreamEvent::SoundAsked);
}

bool PulseOutput::playing() const {
  const LoopLock lock(pulse_, loop_);
  return !quiet(hooks_.clock());
}

std::chrono::milliseconds PulseOutput::restAfter() const {
  return kQuiet;
}

void PulseOutput::rest() {
  const LoopLock lock(pulse_, loop_);
  on(StreamEvent::Quiet);
}

bool PulseOutput::lost() {
  const LoopLock lock(pulse_, loop_);
  return state_ == StreamState::Lost;
}

// Nothing waits to start, nothing plays, and every frame that held sound has
// been heard. A server may hold what it was given for as long as its queue
// before it plays it, a server with a large one above all (a player's
// PULSE_LATENCY_MSEC): emptied sooner, it would drop a sound started before.
bool PulseOutput::quiet(Time now) const {
  if (!asked_.empty() || mixer_->playing()) return false;
  Clock::duration margin = kHeardMargin;
  if (const pa_buffer_attr* granted = pulse_.stream_get_buffer_attr(stream_)) {
    margin = std::max(margin, timeOf(granted->tlength / frameBytes_));
  }
  return now >= soundHeardBy_ + margin;
}

PulseOutput::Clock::duration PulseOutput::timeOf(std::size_t frames) const {
  return std::chrono::duration_cast<Clock::duration>(framesTime(frames, rate_));
}

// What the server holds of the stream ahead of the next frame written: the
// part of its queue not yet asked for again.
PulseOutput::Clock::duration PulseOutput::queuedAhead() const {
  const pa_buffer_attr* granted = pulse_.stream_get_buffer_attr(stream_);
  const std::size_t writable = pulse_.stream_writable_size(stream_);
  if (!granted || writable == static_cast<std::size_t>(-1) || granted->tlength <= writable) {
    return {};
  }
  return timeOf((granted->tlength - writable) / frameBytes_);
}

// When the next frame written is heard: once the server has played what it
// holds ahead of it (nothing at its playing point) and its output has played
// it.
PulseOutput::Time PulseOutput::heardFrom(Time now, bool atPlayingPoint) const {
  return now + outputLatency_ + (atPlayingPoint ? Clock::duration{} : queuedAhead());
}

// The server asks for frames that would be heard past kLateSound after they
// were due, and what it still holds, due before them, has sound in it: it
// stalled with the sound in hand (frozen, or its output suspended).
bool PulseOutput::stalledWithSound(Time heard) const {
  if (!tooLate(due_, heard)) return false;
  return mixer_->playing() || soundHeardBy_ > due_ - queuedAhead();
}

// Mixes the frames the server asked for, starting the sounds asked for since
// with the first of them. Those frames are heard once the server has played
// what it holds ahead of them (nothing at its playing point, else the rest of
// its queue) and its output has played them (its latency, as it last told).
void PulseOutput::write(std::size_t bytes, bool atPlayingPoint) {
  if (bytes == static_cast<std::size_t>(-1)) return;  // the stream is failing
  bytes -= bytes % frameBytes_;
  if (bytes == 0) return;
  const Time now = hooks_.clock();
  const Time heard = heardFrom(now, atPlayingPoint);
  dropLate(heard);
  startAskedSounds(heard, now);
  // After a stall, frames emptied from the server may have been due after
  // `heard`: the sound goes on where it is due, after that much silence.
  std::size_t silent = 0;
  if (atPlayingPoint && mixer_->playing() && due_ > heard) {
    silent = std::min(framesIn(due_ - heard, rate_), bytes / frameBytes_);
  }
  const Time mixedDue = due_;  // of the first frame mixed
  std::size_t written = 0;
  while (written < bytes) {
    void* data = nullptr;
    std::size_t size = bytes - written;
    // A stream that cannot be written is failing: the sounds wait for its news.
    if (pulse_.stream_begin_write(stream_, &data, &size) < 0 || !data) break;
    size = std::min(size, bytes - written);
    size -= size % frameBytes_;
    if (size == 0) {
      pulse_.stream_cancel_write(stream_);
      break;
    }
    auto* samples = static_cast<float*>(data);
    const std::size_t frames = size / frameBytes_;
    const std::size_t first = written / frameBytes_;
    const std::size_t quiet = first < silent ? std::min(silent - first, frames) : 0;
    std::fill(samples, samples + quiet * kChannels, 0.0f);
    const bool sounding = mixer_->playing();
    if (frames > quiet)
      mixer_->render(samples + quiet * kChannels, static_cast<int>(frames - quiet));
    if (sounding) {
      // Heard until its last frame that is not silence.
      std::size_t end = frames * kChannels;
      while (end > quiet * kChannels && samples[end - 1] == 0.0f) --end;
      const std::size_t through = first + (end + kChannels - 1) / kChannels;
      if (through > first + quiet) soundHeardBy_ = std::max(soundHeardBy_, heard + timeOf(through));
    }
    pulse_.stream_write(
        stream_, data, size, nullptr, 0,
        atPlayingPoint && written == 0 ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE);
    written += size;
  }
  due_ = mixedDue + timeOf(written / frameBytes_ - std::min(silent, written / frameBytes_));
  askTiming();
}

// A server that kept the game waiting (a stall, a suspend and resume) asks
// for frames that would be heard after they were due: more than kLateSound
// late, what fell due meanwhile is mixed and dropped, so that a sound caught
// by the stall is heard on from where it is due, if it has not ended. Less
// late, the sound goes on a little late, and its lateness is kept: a later
// stall adds to it.
void PulseOutput::dropLate(Time heard) {
  if (!mixer_->playing()) {
    due_ = heard;
    return;
  }
  if (!tooLate(due_, heard)) return;
  std::size_t frames = framesIn(heard - due_, rate_);
  std::vector<float> dropped(kDropFrames * kChannels);
  while (frames > 0 && mixer_->playing()) {
    const std::size_t now = std::min(frames, kDropFrames);
    mixer_->render(dropped.data(), static_cast<int>(now));
    frames -= now;
  }
  due_ = heard;
}

// The sounds asked for since the last frames, judged by when those frames
// will be heard.
void PulseOutput::startAskedSounds(Time heard, Time now) {
  std::vector<SoundStart> starts;
  starts.swap(asked_);
  const SoundStart::Starter startTogether = [this](const std::vector<SoundId>& ids) {
    return mixer_->startTogether(ids);
  };
  for (const SoundStart& sounds : starts) {
    if (!sounds.startOrSkip(heard, now, startTogether).empty()) due_ = heard;
  }
}

// Sounds that never reached a server that went away: each has its line.
void PulseOutput::skipAskedSounds() {
  std::vector<SoundStart> starts;
  starts.swap(asked_);
  const Time now = hooks_.clock ? hooks_.clock() : Time{};
  for (const SoundStart& sounds : starts) sounds.tell("skipped", now);
}

}  // namespace trinero
