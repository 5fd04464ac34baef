// fake_output.h: an audio output for the tests, recording what the audio
// thread asks of it into a record the test reads, and doing what the test
// sets: whether it opens, plays on, or is lost.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_output.h"

namespace trinero::testing {

// What every output made by one maker was asked, and how they behave next.
struct OutputRecord {
  mutable std::mutex mutex;
  // Set by the test.
  AudioOutput::Opened opens = AudioOutput::Opened::Yes;
  // By place in the maker's order (0 is the best), over `opens`.
  std::map<std::size_t, AudioOutput::Opened> opensAt;
  std::chrono::milliseconds restAfter = kQuiet;
  std::function<void()> openTakes;  // what opening does to the time, say
  bool playing = false;
  int lost = 0;  // the output opened as this one (the first is 1) is lost
  bool tellsWhenLost = true;
  bool slowToOpen = false;  // opening waits until the test lets it through
  std::condition_variable letThrough;
  // Recorded.
  int made = 0;
  int opened = 0;
  int rests = 0;
  int lookedAt = 0;                     // asked whether it is lost
  std::map<SoundId, std::size_t> held;  // by the output open now: sample bytes
  std::vector<std::pair<std::vector<std::string>, AudioOutput::Time>> starts;  // names, moment
  std::vector<std::size_t> startedOn;  // each start's output, by its place in the order
  std::function<void()> changed;       // the latest outputs' hook for news
  int tried = 0;                       // outputs asked to open
  std::vector<std::chrono::milliseconds> patience;  // each try's wait for a server
  int prepared = 0;                                 // told a sound may follow
  bool wakesOnPrepare = false;                      // set by the test: the output is slow to wake

  template <typename Change>
  void set(Change change) {
    const std::lock_guard<std::mutex> lock(mutex);
    change(*this);
  }
  // Lets a slow opening through.
  void open() {
    set([](OutputRecord& r) { r.slowToOpen = false; });
    letThrough.notify_all();
  }
  template <typename Read>
  auto get(Read read) const {
    const std::lock_guard<std::mutex> lock(mutex);
    return read(*this);
  }
};

class FakeOutput : public AudioOutput {
 public:
  FakeOutput(OutputRecord& record, std::size_t rank) : record_(record), rank_(rank) {}
  ~FakeOutput() override {
    if (open_) record_.set([](OutputRecord& r) { r.held.clear(); });
  }

  Opened open(std::chrono::milliseconds patience) override {
    std::unique_lock<std::mutex> lock(record_.mutex);
    record_.letThrough.wait(lock, [this] { return !record_.slowToOpen; });
    ++record_.tried;
    record_.patience.push_back(patience);
    if (record_.openTakes) record_.openTakes();
    const auto at = record_.opensAt.find(rank_);
    const Opened opens = at != record_.opensAt.end() ? at->second : record_.opens;
    open_ = opens == Opened::Yes;
    record_.opened += open_;
    if (open_) number_ = record_.opened;
    return opens;
  }
  bool hold(SoundId id, std::shared_ptr<const WaveSound> sound) override {
    record_.set([&](OutputRecord& r) { r.held[id] = sound->samples.size(); });
    return true;
  }
  void drop(SoundId id) override {
    record_.set([&](OutputRecord& r) { r.held.erase(id); });
  }
  // Heard as it starts them, unless they would be late, by the rule every
  // output follows.
  void start(const SoundStart& sounds, Time now) override {
    sounds.startOrSkip(now, now, [&](const std::vector<SoundId>& ids) {
      std::vector<std::string> names;
      for (const SoundStart::Sound& sound : sounds.sounds) names.push_back(sound.name);
      record_.set([&](OutputRecord& r) {
        r.starts.emplace_back(names, now);
        r.startedOn.push_back(rank_);
      });
      return ids;
    });
  }
  bool playing() const override {
    return record_.get([](const OutputRecord& r) { return r.playing; });
  }
  std::chrono::milliseconds restAfter() const override {
    return record_.get([](const OutputRecord& r) { return r.restAfter; });
  }
  void rest() override {
    record_.set([](OutputRecord& r) { ++r.rests; });
  }
  bool prepare() override {
    bool wakes = false;
    record_.set([&](OutputRecord& r) {
      ++r.prepared;
      wakes = r.wakesOnPrepare;
    });
    return wakes;
  }
  bool lost() override {
    const std::lock_guard<std::mutex> lock(record_.mutex);
    ++record_.lookedAt;
    return record_.lost == number_;
  }
  bool tellsWhenLost() const override {
    return record_.get([](const OutputRecord& r) { return r.tellsWhenLost; });
  }
  const char* name() const override { return rank_ == 0 ? "the best output" : "another output"; }

 private:
  OutputRecord& record_;
  std::size_t rank_;
  bool open_ = false;
  int number_ = 0;  // in the order opened
};

// Makes `count` fake outputs per try, to be tried in turn, all recording into
// `record`; the hooks' `changed` is each output's hook for news.
inline OutputMaker fakeOutputs(OutputRecord& record, std::size_t count = 1) {
  return [&record, count](const OutputHooks& hooks) {
    record.set([&](OutputRecord& r) {
      ++r.made;
      r.changed = hooks.changed;
    });
    std::vector<std::unique_ptr<AudioOutput>> outputs;
    for (std::size_t i = 0; i < count; ++i) {
      outputs.push_back(std::make_unique<FakeOutput>(record, i));
    }
    return outputs;
  };
}

}  // namespace trinero::testing
