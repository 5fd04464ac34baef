// pulse_output.h: the game's sound as a stream of its own on the desktop's
// sound server (PulseAudio, or PipeWire's pulse server), mixed by OpenAL Soft
// on the server's request. The game keeps only a few milliseconds queued, so
// a card's sound follows its click as closely as the server allows; while all
// is quiet the stream is corked and emptied, so neither the game nor the
// server does anything on its behalf until the next sound.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "audio/openal_library.h"
#include "audio/pulse_library.h"

namespace trinero {

// How much the game keeps queued on the server while it plays: the bound on
// what a click waits behind, and its margin against a late refill on a busy
// machine.
inline constexpr std::chrono::milliseconds kQueued{10};
// How long opening waits for a sound server that does not answer.
inline constexpr std::chrono::seconds kServerAnswer{2};

class PulseOutput : public AudioOutput {
 public:
  // `playersLatency`: the player set the server's latency themselves
  // (PULSE_LATENCY_MSEC): the game then queues all the server grants.
  PulseOutput(const PulseLibrary& pulse, const OpenAl& al, std::function<void()> changed,
              bool playersLatency);
  ~PulseOutput() override;

  bool open() override;
  bool hold(SoundId id, const WaveSound& sound) override;
  void drop(SoundId id) override;
  void start(const SoundStart& sounds, Time now) override;
  bool playing() const override;
  void rest() override;
  bool lost() override { return lost_; }
  bool needsLooking() const override { return false; }

 private:
  static void contextChanged(pa_context* context, void* self);
  static void streamChanged(pa_stream* stream, void* self);
  static void serverInfo(pa_context* context, const pa_server_info* info, void* self);
  static void sinkInfo(pa_context* context, const pa_sink_info* info, int last, void* self);
  void ask(pa_operation* operation);
  static void writable(pa_stream* stream, std::size_t bytes, void* self);
  static void awake(pa_stream* stream, int success, void* self);
  static void gaveUp(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                     void* self);

  // The rest run on the server's client thread, or with its lock held.
  bool openLocked();
  bool waitFor(const std::function<bool()>& done);
  void lose();
  void fill(std::size_t writableBytes);
  void startWaiting();
  bool playing(std::chrono::steady_clock::time_point now) const;

  const PulseLibrary& pulse_;
  const OpenAl& al_;
  std::function<void()> changed_;
  const bool playersLatency_;

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  ALCdevice* loopback_ = nullptr;
  std::unique_ptr<Mixer> mixer_;
  unsigned rate_ = 0;
  std::string sink_;  // the server's default output
  std::size_t frameBytes_ = 0;
  std::size_t queuedBytes_ = 0;  // what the game keeps queued
  bool gaveUp_ = false;
  std::atomic<bool> resting_{true};  // corked; the stream starts so
  bool waking_ = false;  // emptied or uncorked, and the server has not said so yet
  bool fromPlaying_ = false;  // the next frames go where the server plays next
  std::atomic<bool> lost_{false};

  mutable std::mutex mutex_;         // guards the rest
  std::vector<SoundStart> waiting_;  // to start with the next frames mixed
  // When the last frames that held a sound went out: until they have played,
  // the stream must not be emptied.
  std::chrono::steady_clock::time_point lastSoundMixed_{};
};

}  // namespace trinero
