// pulse_output.h: the game's sound as a stream of its own on the desktop's
// sound server (PulseAudio, or PipeWire's pulse server), mixed by OpenAL Soft
// whenever the server asks for frames. A card's sound goes where the server
// plays next, so it follows its click as closely as the server allows; while
// all is quiet the stream is corked and emptied, so neither the game nor the
// server does anything on its behalf until the next sound. Its life is the
// machine of stream_machine.h.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "audio/openal_library.h"
#include "audio/pulse_library.h"
#include "audio/server_queue.h"
#include "audio/stream_machine.h"

namespace trinero {

// Two threads meet here: the audio thread calls in, and libpulse's client
// thread calls back when the server asks for frames or answers. Everything
// below is guarded by one lock, the client loop's, which libpulse holds
// around its callbacks. The client thread mixes, starts the sounds and writes
// the lines of those it starts or skips as late in the sound log; the audio
// thread writes the lines of sounds asked for on a stream already lost, and
// of those still waiting when the stream goes.
class PulseOutput : public AudioOutput {
 public:
  PulseOutput(const PulseLibrary& pulse, const OpenAl& al, OutputHooks hooks);
  // Closes the stream; sounds still waiting for the server are logged skipped.
  ~PulseOutput() override;

  Opened open(std::chrono::milliseconds patience) override;
  bool hold(SoundId id, std::shared_ptr<const WaveSound> sound) override;
  void drop(SoundId id) override;
  void start(const SoundStart& sounds, Time now) override;
  bool playing() const override;
  std::chrono::milliseconds restAfter() const override;
  void rest() override;
  bool lost() override;
  bool tellsWhenLost() const override { return true; }
  const char* name() const override { return "the game's own stream on the sound server"; }

 private:
  using Clock = std::chrono::steady_clock;

  // libpulse's callbacks, on its client thread with the loop's lock held.
  static void contextChanged(pa_context* context, void* self);
  static void streamChanged(pa_stream* stream, void* self);
  static void serverInfo(pa_context* context, const pa_server_info* info, void* self);
  static void sinkInfo(pa_context* context, const pa_sink_info* info, int last, void* self);
  static void framesAsked(pa_stream* stream, std::size_t bytes, void* self);
  static void answered(pa_stream* stream, int success, void* self);
  static void timed(pa_stream* stream, int success, void* self);
  static void outOfTime(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                        void* self);

  // The rest run with the loop's lock held.
  Opened connect();
  bool makeMixer();
  Opened connectStream();
  bool waitUntil(const std::function<bool()>& done);
  bool waitFor(pa_operation* operation);
  // The machine's one door: the event moves the stream, and its action is done.
  void on(StreamEvent event, std::size_t bytes = 0);
  void ask(pa_operation* operation);
  void askTiming();
  bool quiet(Time now) const;
  Clock::duration queuedAhead() const;
  Time heardFrom(Time now, bool atPlayingPoint) const;
  bool stalledWithSound(Time heard) const;
  void write(std::size_t bytes, bool atPlayingPoint);
  void dropLate(Time heard);
  void startAskedSounds(Time heard, Time now);
  void skipAskedSounds();
  Clock::duration timeOf(std::size_t frames) const;

  const PulseLibrary& pulse_;
  const OpenAl& al_;
  OutputHooks hooks_;

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  ALCdevice* loopback_ = nullptr;
  std::unique_ptr<Mixer> mixer_;
  unsigned rate_ = 0;
  std::string sink_;  // the server's default output
  std::size_t frameBytes_ = 0;
  pa_usec_t deadline_ = 0;  // of the whole opening, on libpulse's clock
  bool outOfTime_ = false;

  StreamState state_ = StreamState::Resting;  // it is connected corked
  int answersAwaited_ = 0;                    // uncorks and emptyings not yet answered
  std::vector<SoundStart> asked_;             // to start with the next frames mixed
  // How long the server's output takes to play a frame it has taken from the
  // stream, as the server last told while the stream played (never while it
  // was corked, nor while the output was suspended, when it tells wrongly).
  Clock::duration outputLatency_{};
  bool timingWanted_ = false;  // a reading of it is wanted since the last wake
  bool timingAsked_ = false;   // ...and one is on its way
  // When the next frame mixed is due to be heard, while a sound plays: a
  // server that kept the game waiting past it finds that much of the sound
  // dropped, not played late.
  Time due_{};
  // When the last frames holding sound that were written will have been heard.
  Time soundHeardBy_{};
};

}  // namespace trinero
