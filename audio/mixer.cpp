// mixer.cpp: sounds on sources, started together.
#include "audio/mixer.h"

namespace trinero {

// The context current on the calling thread for one call, and no longer: the
// audio thread and the sound server's client thread both call in, one at a
// time, and a thread that ends must not leave the context current.
class Mixer::Current {
 public:
  explicit Current(const Mixer& mixer) : al_(mixer.al_) {
    // With the extension the context is current for this thread alone; otherwise the setting is
    // the whole process's, which works because the calls come one at a time.
    if (al_.alcSetThreadContext) {
      al_.alcSetThreadContext(mixer.context_);
    } else {
      al_.alcMakeContextCurrent(mixer.context_);
    }
  }
  ~Current() {
    // Without the extension the context stays current after the call, until the destructor of
    // Mixer clears it.
    if (al_.alcSetThreadContext) al_.alcSetThreadContext(nullptr);
  }
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;

 private:
  const OpenAl& al_;
};

std::unique_ptr<Mixer> Mixer::make(const OpenAl& al, ALCdevice* device, const ALCint* attributes) {
  ALCcontext* context = al.alcCreateContext(device, attributes);
  if (!context) return nullptr;
  return std::unique_ptr<Mixer>(new Mixer(al, device, context));
}

Mixer::Mixer(const OpenAl& al, ALCdevice* device, ALCcontext* context)
    : al_(al), device_(device), context_(context) {}

Mixer::~Mixer() {
  {
    // The inner block ends `current` before the context it points at is destroyed. Sources go
    // before buffers, as OpenAL refuses to delete a buffer still attached to a source.
    const Current current(*this);
    for (auto& [id, slot] : slots_) {
      al_.alDeleteSources(1, &slot.source);
      al_.alDeleteBuffers(1, &slot.buffer);
    }
  }
  // Undoes what Current leaves behind without the extension: a context should not be destroyed
  // while current.
  if (!al_.alcSetThreadContext) al_.alcMakeContextCurrent(nullptr);
  al_.alcDestroyContext(context_);
}

bool Mixer::hold(SoundId id, const WaveSound& sound) {
  if (slots_.count(id)) return true;
  const Current current(*this);
  const bool stereo = sound.channels == 2;
  // Any depth but 16 is taken as 8 bits and any channel count but 2 as mono: 16 bits with 2
  // channels gives AL_FORMAT_STEREO16.
  const ALenum format = sound.bitsPerSample == 16 ? (stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16)
                                                  : (stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8);
  Slot slot;
  // Clears an error left by an earlier call, so the one check below speaks for these calls alone;
  // OpenAL keeps the first error until it is read.
  al_.alGetError();
  al_.alGenBuffers(1, &slot.buffer);
  al_.alBufferData(slot.buffer, format, sound.samples.data(),
                   static_cast<ALsizei>(sound.samples.size()), sound.sampleRate);
  al_.alGenSources(1, &slot.source);
  al_.alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(slot.buffer));
  if (al_.alGetError() != AL_NO_ERROR) {
    al_.alDeleteSources(1, &slot.source);
    al_.alDeleteBuffers(1, &slot.buffer);
    return false;
  }
  slots_.emplace(id, slot);
  return true;
}

void Mixer::drop(SoundId id) {
  const auto found = slots_.find(id);
  if (found == slots_.end()) return;
  const Current current(*this);
  al_.alDeleteSources(1, &found->second.source);
  al_.alDeleteBuffers(1, &found->second.buffer);
  slots_.erase(found);
}

bool Mixer::holds(SoundId id) const {
  return slots_.count(id) != 0;
}

std::vector<SoundId> Mixer::startTogether(const std::vector<SoundId>& ids) {
  std::vector<SoundId> started;
  std::vector<ALuint> sources;
  // Ids not held are passed over: asked for 3 and 7 with only 7 held, it starts and returns 7.
  for (SoundId id : ids) {
    const auto found = slots_.find(id);
    if (found == slots_.end()) continue;
    started.push_back(id);
    sources.push_back(found->second.source);
  }
  if (sources.empty()) return started;
  const Current current(*this);
  // Rewound first: a sound still playing starts again from its beginning.
  const auto count = static_cast<ALsizei>(sources.size());
  al_.alSourceRewindv(count, sources.data());
  // One call for the whole list, not one per source, is what puts the starts on the same sample.
  al_.alSourcePlayv(count, sources.data());
  return started;
}

bool Mixer::playing() const {
  const Current current(*this);
  for (const auto& [id, slot] : slots_) {
    ALint state = AL_STOPPED;
    al_.alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
  }
  return false;
}

void Mixer::render(void* frames, int count) {
  // Needs no Current, since it works on the device rather than the current context. `count` is in
  // frames, not bytes, and the call is null where the library lacks the loopback extension.
  al_.alcRenderSamplesSOFT(device_, frames, count);
}

}  // namespace trinero
