// fake_pulse.h: a sound server the test plays, for the game's own stream: the
// table of libpulse's calls (PulseLibrary) filled with calls on a FakePulse,
// which answers, asks for frames, stalls or goes away when the test says,
// plays what it holds a step at a time on the test's virtual clock, and
// records what the stream did and when each frame was heard. Everything runs
// on the test's thread; as with libpulse, every call on the loop's objects
// must hold the loop's lock (the fake aborts the test otherwise), and the
// fake holds it around its callbacks, as the loop's thread does.
#pragma once

#include <pulse/pulseaudio.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "audio/pulse_library.h"
#include "audio/server_queue.h"

namespace trinero::testing {

class FakePulse {
 public:
  using Time = std::chrono::steady_clock::time_point;
  using Frame = std::array<float, 2>;
  enum class Server { There, Absent, Frozen };

  // What the stream wrote: its frames (stereo floats) and where.
  struct Write {
    std::vector<float> samples;
    pa_seek_mode_t seek;
  };
  // A frame the server played, and when it was heard: when the server took
  // it, and its output's latency after.
  struct Heard {
    Frame frame;
    Time at;
  };

  explicit FakePulse(Time& now) : now_(now) { current() = this; }
  ~FakePulse() { current() = nullptr; }
  FakePulse(const FakePulse&) = delete;
  FakePulse& operator=(const FakePulse&) = delete;

  // Set by the test.
  Server server = Server::There;
  unsigned rate = 48000;  // of the server
  unsigned sinkRate = 0;  // of its output; zero: the server's
  // What the server grants of the queue asked for (a player's
  // PULSE_LATENCY_MSEC, say); zero: what was asked.
  std::chrono::milliseconds granted{0};
  // How long its output takes to play a frame it has taken, as it tells it.
  std::chrono::milliseconds outputLatency{0};
  // Its output suspended: the timing it tells is of no worth.
  bool suspended = false;
  std::size_t writesFailAfter = static_cast<std::size_t>(-1);  // bytes

  // Recorded.
  std::vector<Write> writes;
  std::vector<int> corks;  // 1 corked, 0 uncorked, in order
  int emptied = 0;
  unsigned streamRate = 0;   // the rate the stream was made at
  std::vector<Heard> heard;  // every frame played, in order

  static PulseLibrary library();

  // The server plays what it holds for `length`, a step at a time: it answers
  // what it was asked about its timing, takes a step's frames, and asks for
  // more whenever it holds less than its queue.
  void play(std::chrono::milliseconds length) {
    for (auto left = length; left > std::chrono::milliseconds(0); left -= kStep) {
      now_ += kStep;
      answerTimings();
      if (corked_) continue;
      for (std::size_t i = 0; i < frames(kStep) && !held_.empty(); ++i) {
        heard.push_back({held_.front(), now_ + outputLatency});
        held_.pop_front();
        ++played_;
      }
      if (held_.size() < queue()) ask(queue() - held_.size());
    }
  }
  // The server stops for `length`, holding what it holds: frozen, or suspended.
  void stall(std::chrono::milliseconds length) { now_ += length; }
  // Answers the oldest uncork or emptying not yet answered.
  void answer(bool success = true) {
    const Pending pending = unanswered_.front();
    unanswered_.pop_front();
    const Locked locked(*this);
    pending.callback(stream(), success ? 1 : 0, pending.userdata);
  }
  std::size_t unanswered() const { return unanswered_.size(); }
  // Answers every request: the server did what the stream asked.
  void answerAll() {
    while (!unanswered_.empty()) answer();
    answerTimings();
  }
  // The server goes away: the connection fails.
  void go() {
    streamState_ = PA_STREAM_FAILED;
    contextState_ = PA_CONTEXT_FAILED;
    const Locked locked(*this);
    if (streamChanged_) streamChanged_(stream(), streamUserdata_);
    if (contextChanged_) contextChanged_(context(), contextUserdata_);
  }
  // The frames written that hold sound.
  std::size_t soundFrames() const {
    std::size_t count = 0;
    for (const Write& write : writes) {
      for (std::size_t i = 0; i + 1 < write.samples.size(); i += 2) {
        count += write.samples[i] != 0.0f || write.samples[i + 1] != 0.0f;
      }
    }
    return count;
  }
  std::size_t frames(std::chrono::milliseconds length) const {
    return static_cast<std::size_t>(rate * length.count() / 1000);
  }
  std::size_t held() const { return held_.size(); }
  int lockDepth() const { return lockDepth_; }

 private:
  static constexpr std::size_t kFrameBytes = 2 * sizeof(float);
  // What an output suspended tells of its latency.
  static constexpr pa_usec_t kSuspendedLatency = 1360000;
  struct Pending {
    pa_stream_success_cb_t callback;
    void* userdata;
  };
  struct Operation {
    bool done = false;
    pa_server_info_cb_t serverInfo = nullptr;
    pa_sink_info_cb_t sinkInfo = nullptr;
    void* userdata = nullptr;
  };
  // The loop's lock, held by the fake as libpulse's thread holds it around
  // its callbacks; a callback from within a call already holds it.
  struct Locked {
    explicit Locked(FakePulse& fake) : fake_(fake) {
      ++fake_.lockDepth_;
      ++fake_.inCallback_;
    }
    ~Locked() {
      --fake_.inCallback_;
      --fake_.lockDepth_;
    }
    FakePulse& fake_;
  };

  static FakePulse*& current() {
    static FakePulse* fake = nullptr;
    return fake;
  }
  static FakePulse& self() { return *current(); }
  // A call on the loop's objects without its lock is the stream's fault.
  static void mustHoldLock(const char* call) {
    if (self().lockDepth_ > 0) return;
    std::fprintf(stderr, "FAKE PULSE: %s called without the loop's lock\n", call);
    std::abort();
  }
  // The library's objects are the fake's members, taken by address.
  pa_threaded_mainloop* loop() { return reinterpret_cast<pa_threaded_mainloop*>(&loopToken_); }
  pa_context* context() { return reinterpret_cast<pa_context*>(&contextToken_); }
  pa_stream* stream() { return reinterpret_cast<pa_stream*>(&streamToken_); }

  std::size_t queue() const {
    const std::size_t asked = attr_.tlength / kFrameBytes;
    return granted.count() > 0 ? frames(granted) : asked;
  }
  void ask(std::size_t count) {
    writable_ = count * kFrameBytes;
    const Locked locked(*this);
    if (framesAsked_) framesAsked_(stream(), writable_, framesAskedUserdata_);
  }
  void answerTimings() {
    while (!timings_.empty()) {
      const Pending pending = timings_.front();
      timings_.pop_front();
      timing_ = pa_timing_info{};
      timing_.playing = !corked_ && !suspended && played_ > 0;
      timing_.sink_usec =
          suspended ? kSuspendedLatency
                    : static_cast<pa_usec_t>(std::chrono::microseconds(outputLatency).count());
      const Locked locked(*this);
      pending.callback(stream(), 1, pending.userdata);
    }
  }
  pa_operation* operation(Operation made) {
    operations_.push_back(made);
    return reinterpret_cast<pa_operation*>(&operations_.back());
  }
  // The client loop's one turn, while the stream waits for the server with
  // the lock released: the next thing the server does, or its deadline when
  // it does not answer. Its callbacks run with the lock held again.
  void turn() {
    if (inCallback_ > 0) {
      std::fprintf(stderr, "FAKE PULSE: the loop waited for inside a callback\n");
      std::abort();
    }
    const Locked locked(*this);
    if (server == Server::Frozen) {
      if (timer_) {
        now_ = timerAt_;
        const auto callback = std::exchange(timer_, nullptr);
        callback(nullptr, nullptr, nullptr, timerUserdata_);
      }
      return;
    }
    if (contextState_ == PA_CONTEXT_CONNECTING) {
      contextState_ = server == Server::There ? PA_CONTEXT_READY : PA_CONTEXT_FAILED;
      contextChanged_(context(), contextUserdata_);
      return;
    }
    for (Operation& pending : operations_) {
      if (pending.done) continue;
      pending.done = true;
      if (pending.serverInfo) {
        pa_server_info info{};
        info.sample_spec = {PA_SAMPLE_FLOAT32NE, rate, 2};
        info.default_sink_name = "hearing";
        pending.serverInfo(context(), &info, pending.userdata);
      } else if (pending.sinkInfo) {
        pa_sink_info info{};
        info.sample_spec = {PA_SAMPLE_FLOAT32NE, sinkRate ? sinkRate : rate, 2};
        pending.sinkInfo(context(), &info, 0, pending.userdata);
      }
      return;
    }
    if (streamState_ == PA_STREAM_CREATING) {
      streamState_ = PA_STREAM_READY;
      if (granted.count() > 0) {
        attr_.tlength = static_cast<std::uint32_t>(frames(granted) * kFrameBytes);
      }
      streamChanged_(stream(), streamUserdata_);
    }
  }

  Time& now_;
  int lockDepth_ = 0;
  int inCallback_ = 0;
  int loopToken_ = 0, contextToken_ = 0, streamToken_ = 0, proplistToken_ = 0, timerToken_ = 0;
  pa_mainloop_api api_{};
  pa_context_state_t contextState_ = PA_CONTEXT_UNCONNECTED;
  pa_context_notify_cb_t contextChanged_ = nullptr;
  void* contextUserdata_ = nullptr;
  pa_stream_state_t streamState_ = PA_STREAM_UNCONNECTED;
  pa_stream_notify_cb_t streamChanged_ = nullptr;
  void* streamUserdata_ = nullptr;
  pa_stream_request_cb_t framesAsked_ = nullptr;
  void* framesAskedUserdata_ = nullptr;
  pa_buffer_attr attr_{};
  bool corked_ = true;
  std::size_t writable_ = 0;
  std::deque<Frame> held_;  // what the server holds, in the order it plays it
  std::size_t played_ = 0;  // frames played since the stream was last emptied or uncorked
  std::size_t bytesWritten_ = 0;
  std::vector<float> buffer_;
  std::deque<Pending> unanswered_;
  std::deque<Pending> timings_;
  pa_timing_info timing_{};
  std::deque<Operation> operations_;
  pa_time_event_cb_t timer_ = nullptr;
  void* timerUserdata_ = nullptr;
  Time timerAt_{};

  static pa_usec_t microseconds(Time at) {
    return static_cast<pa_usec_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count());
  }
  // The stream's requests, as the server takes them.
  pa_operation* cork(int corked, pa_stream_success_cb_t callback, void* userdata) {
    if (streamState_ != PA_STREAM_READY) return nullptr;
    corks.push_back(corked);
    corked_ = corked != 0;
    played_ = 0;
    if (callback) unanswered_.push_back({callback, userdata});
    return operation({true});
  }
  pa_operation* empty(pa_stream_success_cb_t callback, void* userdata) {
    if (streamState_ != PA_STREAM_READY) return nullptr;
    ++emptied;
    held_.clear();
    played_ = 0;
    if (callback) unanswered_.push_back({callback, userdata});
    return operation({true});
  }
  pa_operation* updateTiming(pa_stream_success_cb_t callback, void* userdata) {
    if (streamState_ != PA_STREAM_READY) return nullptr;
    timings_.push_back({callback, userdata});
    return operation({true});
  }
  int write(const void* data, std::size_t bytes, pa_seek_mode_t seek) {
    // At the playing point: the stream holds nothing there when the game
    // writes so (it was emptied, or it rested).
    if (seek == PA_SEEK_RELATIVE_ON_READ) held_.clear();
    const auto* samples = static_cast<const float*>(data);
    writes.push_back({std::vector<float>(samples, samples + bytes / sizeof(float)), seek});
    for (std::size_t i = 0; i + 1 < bytes / sizeof(float); i += 2) {
      held_.push_back({samples[i], samples[i + 1]});
    }
    bytesWritten_ += bytes;
    writable_ -= std::min(writable_, bytes);
    return 0;
  }

  friend struct Calls;
};

// The calls themselves, each on the fake of the moment.
struct Calls {
  static FakePulse& f() { return FakePulse::self(); }
  static FakePulse& locked(const char* call) {
    FakePulse::mustHoldLock(call);
    return f();
  }

  static pa_threaded_mainloop* loopNew() { return f().loop(); }
  static int loopStart(pa_threaded_mainloop*) { return 0; }
  // Stopping joins the loop's thread: with the lock held it would wait forever.
  static void loopStop(pa_threaded_mainloop*) {
    if (f().lockDepth_ > 0) {
      std::fprintf(stderr, "FAKE PULSE: the loop stopped with its lock held\n");
      std::abort();
    }
  }
  static void loopFree(pa_threaded_mainloop*) {}
  static void lock(pa_threaded_mainloop*) { ++f().lockDepth_; }
  static void unlock(pa_threaded_mainloop*) {
    if (--f().lockDepth_ < 0) {
      std::fprintf(stderr, "FAKE PULSE: the loop's lock let go of more often than taken\n");
      std::abort();
    }
  }
  static void wait(pa_threaded_mainloop*) {
    locked("pa_threaded_mainloop_wait");
    f().turn();
  }
  static void signal(pa_threaded_mainloop*, int) { locked("pa_threaded_mainloop_signal"); }
  static pa_mainloop_api* api(pa_threaded_mainloop*) {
    f().api_.time_free = [](pa_time_event*) { locked("time_free").timer_ = nullptr; };
    return &f().api_;
  }
  static pa_proplist* proplistNew() { return reinterpret_cast<pa_proplist*>(&f().proplistToken_); }
  static int proplistSets(pa_proplist*, const char*, const char*) { return 0; }
  static void proplistFree(pa_proplist*) {}
  static pa_context* contextNew(pa_mainloop_api*, const char*, const pa_proplist*) {
    return locked("pa_context_new_with_proplist").context();
  }
  static void contextCallback(pa_context*, pa_context_notify_cb_t callback, void* userdata) {
    FakePulse& fake = locked("pa_context_set_state_callback");
    fake.contextChanged_ = callback;
    fake.contextUserdata_ = userdata;
  }
  static int contextConnect(pa_context*, const char*, pa_context_flags_t, const pa_spawn_api*) {
    locked("pa_context_connect").contextState_ = PA_CONTEXT_CONNECTING;
    return 0;
  }
  static pa_context_state_t contextState(const pa_context*) {
    return locked("pa_context_get_state").contextState_;
  }
  static pa_operation* serverInfo(pa_context*, pa_server_info_cb_t callback, void* userdata) {
    FakePulse::Operation made;
    made.serverInfo = callback;
    made.userdata = userdata;
    return locked("pa_context_get_server_info").operation(made);
  }
  static pa_operation* sinkInfo(pa_context*, const char*, pa_sink_info_cb_t callback,
                                void* userdata) {
    FakePulse::Operation made;
    made.sinkInfo = callback;
    made.userdata = userdata;
    return locked("pa_context_get_sink_info_by_name").operation(made);
  }
  static pa_time_event* timer(const pa_context*, pa_usec_t at, pa_time_event_cb_t callback,
                              void* userdata) {
    FakePulse& fake = locked("pa_context_rttime_new");
    fake.timer_ = callback;
    fake.timerUserdata_ = userdata;
    fake.timerAt_ = FakePulse::Time{} + std::chrono::microseconds(at);
    return reinterpret_cast<pa_time_event*>(&fake.timerToken_);
  }
  static void contextDisconnect(pa_context*) {
    locked("pa_context_disconnect").contextState_ = PA_CONTEXT_TERMINATED;
  }
  static void contextUnref(pa_context*) { locked("pa_context_unref"); }
  static pa_usec_t now() { return FakePulse::microseconds(f().now_); }
  static pa_stream* streamNew(pa_context*, const char*, const pa_sample_spec* format,
                              const pa_channel_map*, pa_proplist*) {
    FakePulse& fake = locked("pa_stream_new_with_proplist");
    fake.streamRate = format->rate;
    return fake.stream();
  }
  static void streamCallback(pa_stream*, pa_stream_notify_cb_t callback, void* userdata) {
    FakePulse& fake = locked("pa_stream_set_state_callback");
    fake.streamChanged_ = callback;
    fake.streamUserdata_ = userdata;
  }
  static void writeCallback(pa_stream*, pa_stream_request_cb_t callback, void* userdata) {
    FakePulse& fake = locked("pa_stream_set_write_callback");
    fake.framesAsked_ = callback;
    fake.framesAskedUserdata_ = userdata;
  }
  static int connectPlayback(pa_stream*, const char*, const pa_buffer_attr* attr, pa_stream_flags_t,
                             const pa_cvolume*, pa_stream*) {
    FakePulse& fake = locked("pa_stream_connect_playback");
    fake.attr_ = *attr;
    fake.streamState_ = PA_STREAM_CREATING;
    return 0;
  }
  static pa_stream_state_t streamState(const pa_stream*) {
    return locked("pa_stream_get_state").streamState_;
  }
  static const pa_buffer_attr* bufferAttr(pa_stream*) {
    return &locked("pa_stream_get_buffer_attr").attr_;
  }
  static std::size_t writableSize(const pa_stream*) {
    FakePulse& fake = locked("pa_stream_writable_size");
    return fake.streamState_ == PA_STREAM_READY ? fake.writable_ : static_cast<std::size_t>(-1);
  }
  static int beginWrite(pa_stream*, void** data, std::size_t* bytes) {
    FakePulse& fake = locked("pa_stream_begin_write");
    if (fake.streamState_ != PA_STREAM_READY || fake.bytesWritten_ >= fake.writesFailAfter) {
      return -1;
    }
    fake.buffer_.assign(*bytes / sizeof(float), 0.0f);
    *data = fake.buffer_.data();
    return 0;
  }
  static int cancelWrite(pa_stream*) {
    locked("pa_stream_cancel_write");
    return 0;
  }
  static int write(pa_stream*, const void* data, std::size_t bytes, pa_free_cb_t, int64_t,
                   pa_seek_mode_t seek) {
    return locked("pa_stream_write").write(data, bytes, seek);
  }
  static pa_operation* cork(pa_stream*, int corked, pa_stream_success_cb_t callback,
                            void* userdata) {
    return locked("pa_stream_cork").cork(corked, callback, userdata);
  }
  static pa_operation* flush(pa_stream*, pa_stream_success_cb_t callback, void* userdata) {
    return locked("pa_stream_flush").empty(callback, userdata);
  }
  static pa_operation* updateTiming(pa_stream*, pa_stream_success_cb_t callback, void* userdata) {
    return locked("pa_stream_update_timing_info").updateTiming(callback, userdata);
  }
  static const pa_timing_info* timingInfo(pa_stream*) {
    return &locked("pa_stream_get_timing_info").timing_;
  }
  static int streamDisconnect(pa_stream*) {
    locked("pa_stream_disconnect").streamState_ = PA_STREAM_TERMINATED;
    return 0;
  }
  static void streamUnref(pa_stream*) { locked("pa_stream_unref"); }
  static pa_operation_state_t operationState(const pa_operation* operation) {
    locked("pa_operation_get_state");
    return reinterpret_cast<const FakePulse::Operation*>(operation)->done ? PA_OPERATION_DONE
                                                                          : PA_OPERATION_RUNNING;
  }
  static void operationUnref(pa_operation*) { locked("pa_operation_unref"); }
};

inline PulseLibrary FakePulse::library() {
  PulseLibrary pulse{};
  pulse.threaded_mainloop_new = Calls::loopNew;
  pulse.threaded_mainloop_start = Calls::loopStart;
  pulse.threaded_mainloop_stop = Calls::loopStop;
  pulse.threaded_mainloop_free = Calls::loopFree;
  pulse.threaded_mainloop_lock = Calls::lock;
  pulse.threaded_mainloop_unlock = Calls::unlock;
  pulse.threaded_mainloop_wait = Calls::wait;
  pulse.threaded_mainloop_signal = Calls::signal;
  pulse.threaded_mainloop_get_api = Calls::api;
  pulse.proplist_new = Calls::proplistNew;
  pulse.proplist_sets = Calls::proplistSets;
  pulse.proplist_free = Calls::proplistFree;
  pulse.context_new_with_proplist = Calls::contextNew;
  pulse.context_set_state_callback = Calls::contextCallback;
  pulse.context_connect = Calls::contextConnect;
  pulse.context_get_state = Calls::contextState;
  pulse.context_get_server_info = Calls::serverInfo;
  pulse.context_get_sink_info_by_name = Calls::sinkInfo;
  pulse.context_rttime_new = Calls::timer;
  pulse.context_disconnect = Calls::contextDisconnect;
  pulse.context_unref = Calls::contextUnref;
  pulse.rtclock_now = Calls::now;
  pulse.stream_new_with_proplist = Calls::streamNew;
  pulse.stream_set_state_callback = Calls::streamCallback;
  pulse.stream_set_write_callback = Calls::writeCallback;
  pulse.stream_connect_playback = Calls::connectPlayback;
  pulse.stream_get_state = Calls::streamState;
  pulse.stream_get_buffer_attr = Calls::bufferAttr;
  pulse.stream_writable_size = Calls::writableSize;
  pulse.stream_begin_write = Calls::beginWrite;
  pulse.stream_cancel_write = Calls::cancelWrite;
  pulse.stream_write = Calls::write;
  pulse.stream_cork = Calls::cork;
  pulse.stream_flush = Calls::flush;
  pulse.stream_update_timing_info = Calls::updateTiming;
  pulse.stream_get_timing_info = Calls::timingInfo;
  pulse.stream_disconnect = Calls::streamDisconnect;
  pulse.stream_unref = Calls::streamUnref;
  pulse.operation_get_state = Calls::operationState;
  pulse.operation_unref = Calls::operationUnref;
  return pulse;
}

}  // namespace trinero::testing
