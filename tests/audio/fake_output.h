// fake_output.h: an audio output for the tests, recording what the audio
// thread asks of it into a record the test reads, and doing what the test
// sets: whether it opens, plays on, or is lost.
#pragma once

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
  std::function<void()> changed;  // the latest outputs' hook for news
  int tried = 0;                  // outputs asked to open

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
  explicit FakeOutput(OutputRecord& record) : record_(record) {}
  ~FakeOutput() override {
    if (open_) record_.set([](OutputRecord& r) { r.held.clear(); });
  }

  Opened open() override {
    std::unique_lock<std::mutex> lock(record_.mutex);
    record_.letThrough.wait(lock, [this] { return !record_.slowToOpen; });
    ++record_.tried;
    if (record_.openTakes) record_.openTakes();
    open_ = record_.opens == Opened::Yes;
    record_.opened += open_;
    if (open_) number_ = record_.opened;
    return record_.opens;
  }
  bool hold(SoundId id, std::shared_ptr<const WaveSound> sound) override {
    record_.set([&](OutputRecord& r) { r.held[id] = sound->samples.size(); });
    return true;
  }
  void drop(SoundId id) override {
    record_.set([&](OutputRecord& r) { r.held.erase(id); });
  }
  // Starts them unless they would be late, as every output does.
  void start(const SoundStart& sounds, Time now) override {
    if (sounds.late(now)) {
      sounds.tell("skipped", now);
      return;
    }
    std::vector<std::string> names;
    for (const SoundStart::Sound& sound : sounds.sounds) names.push_back(sound.name);
    record_.set([&](OutputRecord& r) { r.starts.emplace_back(names, now); });
    sounds.tell("started", now);
  }
  bool playing() const override {
    return record_.get([](const OutputRecord& r) { return r.playing; });
  }
  void rest() override {
    record_.set([](OutputRecord& r) { ++r.rests; });
  }
  bool lost() override {
    const std::lock_guard<std::mutex> lock(record_.mutex);
    ++record_.lookedAt;
    return record_.lost == number_;
  }
  bool tellsWhenLost() const override {
    return record_.get([](const OutputRecord& r) { return r.tellsWhenLost; });
  }

 private:
  OutputRecord& record_;
  bool open_ = false;
  int number_ = 0;  // in the order opened
};

// Makes `count` fake outputs per try, to be tried in turn, all recording into
// `record`; `changed` is each output's hook for news.
inline OutputMaker fakeOutputs(OutputRecord& record, int count = 1) {
  return [&record, count](std::function<void()> changed) {
    record.set([&](OutputRecord& r) {
      ++r.made;
      r.changed = changed;
    });
    std::vector<std::unique_ptr<AudioOutput>> outputs;
    for (int i = 0; i < count; ++i) outputs.push_back(std::make_unique<FakeOutput>(record));
    return outputs;
  };
}

}  // namespace trinero::testing
