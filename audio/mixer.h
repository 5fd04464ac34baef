// mixer.h: the game's sounds on an OpenAL Soft context: each on a source of
// its own, so the pair sound mixes over the turn-up sound of the same click,
// and the sounds of one event start on the same sample. Its calls come one at
// a time, from whichever thread: the output that owns it sees to that.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "audio/openal_library.h"
#include "audio/sound_start.h"
#include "formats/wave_file.h"

namespace trinero {

class Mixer {
 public:
  // A context on the device, with the attributes given (null for the
  // device's own), or null when the device takes none.
  static std::unique_ptr<Mixer> make(const OpenAl& al, ALCdevice* device,
                                     const ALCint* attributes = nullptr);
  // The sounds and the context go; the device stays its opener's.
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Puts a sound's samples on the device; false when the device cannot take
  // them. A sound held already is held once.
  bool hold(SoundId id, const WaveSound& sound);
  void drop(SoundId id);
  bool holds(SoundId id) const;

  // Starts the sounds held from their beginnings, on the same sample, a sound
  // still playing included; returns the ones started.
  std::vector<SoundId> startTogether(const std::vector<SoundId>& ids);
  // A sound still plays.
  bool playing() const;
  // Mixes the next frames into `frames`, for a device opened as a loopback
  // device in the format its context was made with.
  void render(void* frames, int count);

 private:
  struct Slot {
    ALuint buffer = 0;
    ALuint source = 0;
  };
  class Current;
  Mixer(const OpenAl& al, ALCdevice* device, ALCcontext* context);

  const OpenAl& al_;
  ALCdevice* device_;
  ALCcontext* context_;
  std::map<SoundId, Slot> slots_;
};

}  // namespace trinero
