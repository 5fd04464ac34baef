// openal_library.h: OpenAL Soft, loaded when the audio device is first
// opened rather than when the program starts, so that start-up neither waits
// for it nor for the sound libraries it brings along. Without it the game
// plays silently.
#pragma once

#define AL_NO_PROTOTYPES
#define ALC_NO_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>

namespace trinero {

// The calls the game makes, and nothing else.
struct OpenAl {
  LPALCOPENDEVICE alcOpenDevice;
  LPALCCLOSEDEVICE alcCloseDevice;
  LPALCCREATECONTEXT alcCreateContext;
  LPALCMAKECONTEXTCURRENT alcMakeContextCurrent;
  LPALCDESTROYCONTEXT alcDestroyContext;
  LPALGETERROR alGetError;
  LPALGENBUFFERS alGenBuffers;
  LPALDELETEBUFFERS alDeleteBuffers;
  LPALBUFFERDATA alBufferData;
  LPALGENSOURCES alGenSources;
  LPALDELETESOURCES alDeleteSources;
  LPALSOURCEI alSourcei;
  LPALGETSOURCEI alGetSourcei;
  LPALGETBUFFERI alGetBufferi;
  LPALSOURCEREWIND alSourceRewind;
  LPALSOURCEPLAY alSourcePlay;
  LPALSOURCEREWINDV alSourceRewindv;
  LPALSOURCEPLAYV alSourcePlayv;
};

// Loads the library once, on first use, from any thread; null when it is
// missing or lacks one of the calls. It stays loaded for the program's life.
const OpenAl* loadOpenAl();

}  // namespace trinero
