// audio_engine.cpp: the output's life: open, play, rest, lost, open again,
// and the best output taken back once it answers.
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

OutputHooks AudioEngine::hooks() const {
  return {clock_, changed_};
}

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
// round: the others would only take its place until the next try.
bool AudioEngine::tryOpen() {
  std::vector<std::unique_ptr<AudioOutput>> outputs = make_(hooks());
  if (outputs.empty()) {
    state_ = State::NoLibrary;
    tell(Silence::NoLibrary);
    return false;
  }
  Silence why = Silence::NoDevice;
  for (std::size_t rank = 0; rank < outputs.size(); ++rank) {
    const AudioOutput::Opened opened = outputs[rank]->open(kServerAnswer);
    if (opened == AudioOutput::Opened::NoAnswer) {
      why = Silence::NoAnswer;
      break;
    }
    if (opened == AudioOutput::Opened::NoServer) why = Silence::NoServer;
    if (opened != AudioOutput::Opened::Yes) continue;
    use(std::move(outputs[rank]), rank);
    return true;
  }
  state_ = State::Missing;
  tell(why);
  retryAt_ = clock_() + retryAfter_;
  retryAfter_ = std::min(retryAfter_ * 2, kLastRetry);
  return false;
}

void AudioEngine::use(std::unique_ptr<AudioOutput> output, std::size_t rank) {
  output_ = std::move(output);
  rank_ = rank;
  for (const auto& [id, sound] : sounds_) output_->hold(id, sound);
  const Time now = clock_();
  state_ = State::Open;
  awake(now);
  retryAfter_ = kFirstRetry;
  betterAfter_ = kFirstRetry;
  betterAt_ = now + betterAfter_;
  tell(Silence::None);
}

// While nothing plays on an output other than the best, the better ones are
// tried again: a sound server that started after the game takes the game's
// own stream back from OpenAL Soft's device. A server there that does not
// answer holds the audio thread no longer than kBetterAnswer: a click
// meanwhile still starts on the output that plays.
void AudioEngine::tryBetter(Time now) {
  std::vector<std::unique_ptr<AudioOutput>> outputs = make_(hooks());
  for (std::size_t rank = 0; rank < std::min(rank_, outputs.size()); ++rank) {
    const AudioOutput::Opened opened = outputs[rank]->open(kBetterAnswer);
    if (opened == AudioOutput::Opened::NoAnswer) break;
    if (opened != AudioOutput::Opened::Yes) continue;
    output_.reset();  // nothing plays on it
    use(std::move(outputs[rank]), rank);
    return;
  }
  betterAfter_ = std::min(betterAfter_ * 2, kLastRetry);
  betterAt_ = now + betterAfter_;
}

void AudioEngine::lose() {
  output_.reset();
  rank_ = 0;
  state_ = State::Missing;
  retryAfter_ = kFirstRetry;
}

// One line for each change: silent, and why; or back, and through what.
void AudioEngine::tell(Silence why) {
  if (why == said_) return;
  said_ = why;
  switch (why) {
    case Silence::None:
      warn_(std::string("sound is back: ") + output_->name());
      break;
    case Silence::NoLibrary:
      warn_("sound is off: OpenAL Soft (libopenal.so.1) could not be loaded");
      break;
    case Silence::NoServer:
      warn_("sound is off: no sound server, and no sound device could be opened");
      break;
    case Silence::NoDevice:
      warn_("sound is off: no sound device could be opened");
      break;
    case Silence::NoAnswer:
      warn_("sound is off: the sound server does not answer");
      break;
  }
}

// The output is awake from `now`: it rests once quiet that long, and is
// looked at again meanwhile.
void AudioEngine::awake(Time now) {
  resting_ = false;
  restAt_ = now + output_->restAfter();
  lookAt_ = now + kLookAgain;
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
  output_->start(sounds, now);
  awake(now);
}

// A sound may follow soon: an output slow to wake wakes now, and rests again
// once all has been quiet long enough.
void AudioEngine::prepare() {
  if (state_ != State::Open || !resting_ || !output_->prepare()) return;
  awake(clock_());
}

// Looks after the output. A better output is looked for only while the game
// plays through another that is awake, and once more as it rests: a game
// waiting for a player does nothing, and a sound server that appears
// meanwhile is taken after the next sound.
void AudioEngine::look() {
  if (state_ == State::Open && output_->lost()) {
    lose();
    tryOpen();
  }
  Time now = clock_();
  if (state_ == State::Missing && now >= retryAt_) tryOpen();
  if (state_ != State::Open || resting_) return;
  const bool restDue = now >= restAt_;
  if (rank_ > 0 && (now >= betterAt_ || restDue)) {
    if (!output_->playing()) {
      tryBetter(now);
      now = clock_();
      if (rank_ == 0) return;  // the best has taken over, and rests on its own time
    } else {
      betterAt_ = now + kQuiet / 4;
    }
  }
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
    case State::Open: {
      if (resting_) return Time::max();
      const Time next = output_->tellsWhenLost() ? restAt_ : std::min(restAt_, lookAt_);
      return rank_ > 0 ? std::min(next, betterAt_) : next;
    }
    case State::Missing:
      return retryAt_;
    case State::Closed:
    case State::NoLibrary:
      break;
  }
  return Time::max();
}

}  // namespace trinero
