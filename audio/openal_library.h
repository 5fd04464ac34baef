// openal_library.h: OpenAL Soft, the game's mixer, loaded when the sound is
// first opened rather than when the program starts, so that start-up neither
// waits for it nor for the sound libraries it brings along. Without it the
// game plays silently.
#pragma once

#define AL_NO_PROTOTYPES
#define ALC_NO_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <optional>

#include "formats/openal_config.h"

namespace trinero {

// The calls the game makes, and nothing else.
struct OpenAl {
  LPALCOPENDEVICE alcOpenDevice;
  LPALCCLOSEDEVICE alcCloseDevice;
  LPALCCREATECONTEXT alcCreateContext;
  LPALCMAKECONTEXTCURRENT alcMakeContextCurrent;
  LPALCDESTROYCONTEXT alcDestroyContext;
  LPALCISEXTENSIONPRESENT alcIsExtensionPresent;
  LPALCGETPROCADDRESS alcGetProcAddress;
  LPALCGETINTEGERV alcGetIntegerv;
  LPALGETERROR alGetError;
  LPALGENBUFFERS alGenBuffers;
  LPALDELETEBUFFERS alDeleteBuffers;
  LPALBUFFERDATA alBufferData;
  LPALGENSOURCES alGenSources;
  LPALDELETESOURCES alDeleteSources;
  LPALSOURCEI alSourcei;
  LPALGETSOURCEI alGetSourcei;
  LPALSOURCEREWINDV alSourceRewindv;
  LPALSOURCEPLAYV alSourcePlayv;
  // Null where the library lacks ALC_EXT_thread_local_context: the context is
  // then the whole process's.
  PFNALCSETTHREADCONTEXTPROC alcSetThreadContext;
  // Null where the library lacks ALC_SOFT_loopback: it then mixes only into
  // its own devices.
  LPALCLOOPBACKOPENDEVICESOFT alcLoopbackOpenDeviceSOFT;
  LPALCISRENDERFORMATSUPPORTEDSOFT alcIsRenderFormatSupportedSOFT;
  LPALCRENDERSAMPLESSOFT alcRenderSamplesSOFT;
  // Null where the library lacks ALC_SOFT_device_clock (before 1.19): a
  // device's latency is then not known.
  LPALCGETINTEGER64VSOFT alcGetInteger64vSOFT;
};

// Keeps the sound library's own messages, and those of ALSA below it, off the
// player's terminal: the game says in one line of its own when sound is off.
// A player who set ALSOFT_LOGLEVEL gets the library's messages as asked.
// The first call decides, best before any other thread runs; later calls give
// the same answer. Returns whether the libraries are to be quiet, for loadOpenAl.
bool quietSoundLibraries();

// Loads the library once, on first use, from any thread; null when it is
// missing or lacks one of the calls. It stays loaded for the program's life.
// When `quiet`, ALSA's error messages are silenced first.
const OpenAl* loadOpenAl(bool quiet);

// The release of the library loaded, from its file's name; nothing when it
// is not loaded or its file names none.
std::optional<OpenAlVersion> loadedOpenAlVersion();

}  // namespace trinero
