// sound_output.cpp: opening the audio device off the game's thread, and
// rewinding and playing the two sounds on it.
#include "ui/sound_output.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "ui/openal_library.h"

namespace trinero {

namespace {
// How long the first sound may wait for a device that is still opening; a
// sound server that does not answer by then costs that one sound, never the game.
constexpr std::chrono::milliseconds kFirstSoundWait{250};
}  // namespace

struct SoundOutput::Opening {
  enum class State { Closed, Opening, Open, Failed };
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::Closed;
  const OpenAl* al = nullptr;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

struct SoundOutput::Slot {
  enum class State { Waiting, Loaded, Failed };
  WaveSound sound;
  std::string name;
  State state = State::Waiting;
  ALuint buffer = 0;
  ALuint source = 0;
};

SoundOutput::SoundOutput() : opening_(std::make_shared<Opening>()) {}

SoundOutput::~SoundOutput() {
  bool open = false;
  {
    std::lock_guard<std::mutex> lock(opening_->mutex);
    open = opening_->state == Opening::State::Open;
    // A sound server that never answers must not keep the game from closing.
    if (opening_->state == Opening::State::Opening) worker_.detach();
  }
  if (worker_.joinable()) worker_.join();
  if (!open) return;
  const OpenAl& al = *opening_->al;
  for (Slot& slot : slots_) {
    if (slot.state != Slot::State::Loaded) continue;
    al.alDeleteSources(1, &slot.source);
    al.alDeleteBuffers(1, &slot.buffer);
  }
  al.alcMakeContextCurrent(nullptr);
  al.alcDestroyContext(opening_->context);
  al.alcCloseDevice(opening_->device);
}

SoundOutput::Sound SoundOutput::add(WaveSound sound, std::string name) {
  slots_.push_back(Slot{std::move(sound), std::move(name)});
  return static_cast<Sound>(slots_.size() - 1);
}

bool SoundOutput::stillOpening() const {
  std::lock_guard<std::mutex> lock(opening_->mutex);
  return opening_->state == Opening::State::Opening;
}

void SoundOutput::startOpening() {
  std::lock_guard<std::mutex> lock(opening_->mutex);
  if (opening_->state != Opening::State::Closed) return;
  opening_->state = Opening::State::Opening;
  try {
    worker_ = std::thread([shared = opening_] {
      const OpenAl* al = loadOpenAl();
      ALCdevice* device = al ? al->alcOpenDevice(nullptr) : nullptr;
      ALCcontext* context = device ? al->alcCreateContext(device, nullptr) : nullptr;
      const bool ok = context && al->alcMakeContextCurrent(context);
      if (!ok) {
        if (context) al->alcDestroyContext(context);
        if (device) al->alcCloseDevice(device);
      }
      std::lock_guard<std::mutex> done(shared->mutex);
      shared->al = al;
      shared->device = ok ? device : nullptr;
      shared->context = ok ? context : nullptr;
      shared->state = ok ? Opening::State::Open : Opening::State::Failed;
      shared->changed.notify_all();
    });
  } catch (const std::system_error&) {
    opening_->state = Opening::State::Failed;  // no thread, no sound
  }
}

bool SoundOutput::open() {
  startOpening();
  std::unique_lock<std::mutex> lock(opening_->mutex);
  if (!waited_) {
    waited_ = true;
    opening_->changed.wait_for(lock, kFirstSoundWait,
                               [this] { return opening_->state != Opening::State::Opening; });
  }
  return opening_->state == Opening::State::Open;
}

bool SoundOutput::load(Slot& slot) {
  if (slot.state != Slot::State::Waiting) return slot.state == Slot::State::Loaded;
  const OpenAl& al = *opening_->al;
  const WaveSound& s = slot.sound;
  const bool stereo = s.channels == 2;
  const ALenum format = s.bitsPerSample == 16 ? (stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16)
                                              : (stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8);
  al.alGetError();
  al.alGenBuffers(1, &slot.buffer);
  al.alBufferData(slot.buffer, format, s.samples.data(), static_cast<ALsizei>(s.samples.size()),
                  s.sampleRate);
  al.alGenSources(1, &slot.source);
  al.alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(slot.buffer));
  if (al.alGetError() != AL_NO_ERROR) {
    al.alDeleteSources(1, &slot.source);
    al.alDeleteBuffers(1, &slot.buffer);
    slot.state = Slot::State::Failed;
    return false;
  }
  slot.state = Slot::State::Loaded;
  slot.sound.samples = {};  // the buffer holds them now
  return true;
}

bool SoundOutput::ready(Sound sound) {
  return open() && load(slots_[static_cast<std::size_t>(sound)]);
}

void SoundOutput::play(Sound sound) {
  if (!ready(sound)) return;
  const ALuint source = slots_[static_cast<std::size_t>(sound)].source;
  if (holding_ > 0) {
    if (std::find(waiting_.begin(), waiting_.end(), source) == waiting_.end()) {
      waiting_.push_back(source);
    }
    return;
  }
  opening_->al->alSourceRewind(source);
  opening_->al->alSourcePlay(source);
  logStarts(&source, 1);
}

void SoundOutput::startWaiting() {
  if (waiting_.empty()) return;
  const auto count = static_cast<ALsizei>(waiting_.size());
  opening_->al->alSourceRewindv(count, waiting_.data());
  opening_->al->alSourcePlayv(count, waiting_.data());
  logStarts(waiting_.data(), waiting_.size());
  waiting_.clear();
}

void SoundOutput::logStarts(const unsigned* sources, std::size_t count) const {
  if (!log_) return;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const double seconds = std::chrono::duration<double>(now).count();
  for (std::size_t i = 0; i < count; ++i) {
    for (const Slot& slot : slots_) {
      if (slot.state == Slot::State::Loaded && slot.source == sources[i]) {
        std::fprintf(log_, "sound %s started %.6f\n", slot.name.c_str(), seconds);
      }
    }
  }
  std::fflush(log_);
}

int SoundOutput::loadedBytes(Sound sound) {
  if (!ready(sound)) return -1;
  ALint size = 0;
  opening_->al->alGetBufferi(slots_[static_cast<std::size_t>(sound)].buffer, AL_SIZE, &size);
  return size;
}

int SoundOutput::playedFrames(Sound sound) {
  if (!ready(sound)) return -1;
  ALint offset = 0;
  opening_->al->alGetSourcei(slots_[static_cast<std::size_t>(sound)].source, AL_SAMPLE_OFFSET,
                             &offset);
  return offset;
}

}  // namespace trinero
