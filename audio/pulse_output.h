// pulse_output.h: the game's sound as a stream of its own on the desktop's
// sound server (PulseAudio, or PipeWire's pulse server), mixed by OpenAL Soft
// whenever the server asks for frames. A card's sound goes where the server
// plays next, so it follows its click as closely as the server allows; while
// all is quiet the stream is corked and emptied, so neither the game nor the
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
#include "audio/server_queue.h"

namespace trinero {

// How long opening waits, in all, for a sound server that does not answer.
inline constexpr std::chrono::seconds kServerAnswer{2};

class PulseOutput : public AudioOutput {
 public:
  PulseOutput(const PulseLibrary& pulse, const OpenAl& al, std::function<void()> changed);
  // Closes the stream; sounds still waiting for the server are logged skipped.
  ~PulseOutput() override;

  Opened open() override;
  bool hold(SoundId id, std::shared_ptr<const WaveSound> sound) override;
  void drop(SoundId id) override;
  void start(const SoundStart& sounds, Time now) override;
  bool playing() const override;
  void rest() override;
  bool lost() override { return lost_; }
  bool tellsWhenLost() const override { return true; }

 private:
  using Clock = std::chrono::steady_clock;

  // libpulse's callbacks, on its client thread with the loop's lock held.
  static void contextChanged(pa_context* context, void* self);
  static void streamChanged(pa_stream* stream, void* self);
  static void serverInfo(pa_context* context, const pa_server_info* info, void* self);
  static void sinkInfo(pa_context* context, const pa_sink_info* info, int last, void* self);
  static void framesAsked(pa_stream* stream, std::size_t bytes, void* self);
  static void bufferChanged(pa_stream* stream, void* self);
  static void emptied(pa_stream* stream, int success, void* self);
  static void outOfTime(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                        void* self);

  // The rest that touch the stream run with the loop's lock held.
  Opened connect();
  bool makeMixer();
  Opened connectStream();
  bool waitUntil(const std::function<bool()>& done);
  bool waitFor(pa_operation* operation);
  void lose();
  bool streamReady() const;
  void fill(std::size_t bytes);
  void startAskedSounds();
  void skipAskedSounds();
  bool playing(Clock::time_point now) const;

  const PulseLibrary& pulse_;
  const OpenAl& al_;
  std::function<void()> changed_;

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
  std::atomic<bool> resting_{true};  // corked; the stream starts so
  bool waitingForServer_ = false;    // emptied or uncorked, and not yet told so
  bool fromPlayingPoint_ = false;    // the next frames go where the server plays next
  std::size_t largestAsk_ = 0;       // the most the server asked for at once while playing
  std::atomic<bool> lost_{false};

  mutable std::mutex mutex_;       // guards the rest
  std::vector<SoundStart> asked_;  // to start with the next frames mixed
  // How long frames just mixed take to be heard: what the server keeps queued,
  // and a margin; until then the stream must not be emptied.
  Clock::duration drained_ = std::chrono::milliseconds(100);
  Clock::time_point lastSoundMixed_{};
};

}  // namespace trinero
