// audio_engine.cpp: the output's life: open, play, rest, lost, open again.
#include "audio/audio_engine.h"

#include <algorithm>
#include <utility>

namespace trinero {

AudioEngine::AudioEngine(OutputMaker make, Clock clock, std::function<void()> changed,
                         std::function<void(const std::string&)> warn)
    : make_(std::move(make)),
      clock_(std::move(clock)),
      changed_(std::move(changed)),
      warn_(std::move(warn)) {}

void AudioEngine::hold(SoundId id, std::shared_ptr<const WaveSound> sound) {
  if (output_) output_->hold(id, sound);
  sounds_[id] = std::move(sound);
}

void AudioEngine::drop(SoundId id) {
  if (sounds_.erase(id) && output_) output_->drop(id);
}

void AudioEngine::open() {
  if (state_ == State::Closed) tryOpen();
}

// Tries the outputs in their order. One there but not answering stops the
// round: the others would only take its place for the rest of the game.
bool AudioEngine::tryOpen() {
  std::vector<std::unique_ptr<AudioOutput>> outputs = make_(changed_);
  if (outputs.empty()) {
    if (!std::exchange(toldSilent_, true)) {
      warn_("sound is off: OpenAL Soft (libopenal.so.1) could not be loaded");
    }
    state_ = State::NoLibrary;
    return false;
  }
  for (std::unique_ptr<AudioOutput>& output : outputs) {
    const AudioOutput::Opened opened = output->open();
    if (opened == AudioOutput::Opened::NoAnswer) break;
    if (opened != AudioOutput::Opened::Yes) continue;
    output_ = std::move(output);
    for (const auto& [id, sound] : sounds_) output_->hold(id, sound);
    const Time now = clock_();
    state_ = State::Open;
    resting_ = false;
    restAt_ = now + kQuiet;
    lookAt_ = now + kLookAgain;
    retryAfter_ = kFirstRetry;
    return true;
  }
  if (!std::exchange(toldSilent_, true)) warn_("sound is off: no sound device could be opened");
  state_ = State::Missing;
  retryAt_ = clock_() + retryAfter_;
  retryAfter_ = std::min(retryAfter_ * 2, kLastRetry);
  return false;
}

void AudioEngine::lose() {
  output_.reset();
  state_ = State::Missing;
  retryAfter_ = kFirstRetry;
}

void AudioEngine::play(const SoundStart& sounds) {
  if (state_ == State::Open && output_->lost()) lose();
  if (state_ == State::Closed || state_ == State::Missing) tryOpen();
  // Opening may have taken its time: the sounds are judged late or not now.
  const Time now = clock_();
  if (state_ != State::Open) {
    sounds.tell("skipped", now);
    return;
  }
  resting_ = false;
  output_->start(sounds, now);
  restAt_ = now + kQuiet;
  lookAt_ = now + kLookAgain;
}

void AudioEngine::look() {
  if (state_ == State::Open && output_->lost()) {
    lose();
    tryOpen();
  }
  const Time now = clock_();
  if (state_ == State::Missing && now >= retryAt_) tryOpen();
  if (state_ != State::Open || resting_) return;
  if (now >= lookAt_) lookAt_ = now + kLookAgain;
  if (now < restAt_) return;
  if (output_->playing()) {
    restAt_ = now + kQuiet / 4;
  } else {
    output_->rest();
    resting_ = true;
  }
}

AudioEngine::Time AudioEngine::nextLook() const {
  switch (state_) {
    case State::Open:
      if (resting_) return Time::max();
      return output_->tellsWhenLost() ? restAt_ : std::min(restAt_, lookAt_);
    case State::Missing:
      return retryAt_;
    case State::Closed:
    case State::NoLibrary:
      break;
  }
  return Time::max();
}

}  // namespace trinero
