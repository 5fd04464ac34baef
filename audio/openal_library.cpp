// openal_library.cpp: finding OpenAL Soft under its names on each system.
#include "audio/openal_library.h"

#include <QFileInfo>
#include <QLibrary>
#include <QtGlobal>
#include <mutex>
#if defined(__unix__)
#include <dlfcn.h>
#endif

namespace trinero {

namespace {

// Every call found, or false.
template <typename Call>
bool resolve(QLibrary& library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(library.resolve(name));
  return call != nullptr;
}

bool resolveAll(QLibrary& library, OpenAl& al) {
  return resolve(library, "alcOpenDevice", al.alcOpenDevice) &&
         resolve(library, "alcCloseDevice", al.alcCloseDevice) &&
         resolve(library, "alcCreateContext", al.alcCreateContext) &&
         resolve(library, "alcMakeContextCurrent", al.alcMakeContextCurrent) &&
         resolve(library, "alcDestroyContext", al.alcDestroyContext) &&
         resolve(library, "alcIsExtensionPresent", al.alcIsExtensionPresent) &&
         resolve(library, "alcGetProcAddress", al.alcGetProcAddress) &&
         resolve(library, "alcGetIntegerv", al.alcGetIntegerv) &&
         resolve(library, "alGetError", al.alGetError) &&
         resolve(library, "alGenBuffers", al.alGenBuffers) &&
         resolve(library, "alDeleteBuffers", al.alDeleteBuffers) &&
         resolve(library, "alBufferData", al.alBufferData) &&
         resolve(library, "alGenSources", al.alGenSources) &&
         resolve(library, "alDeleteSources", al.alDeleteSources) &&
         resolve(library, "alSourcei", al.alSourcei) &&
         resolve(library, "alGetSourcei", al.alGetSourcei) &&
         resolve(library, "alSourceRewindv", al.alSourceRewindv) &&
         resolve(library, "alSourcePlayv", al.alSourcePlayv);
}

// A call of an extension, or null where the library lacks the extension.
template <typename Call>
void extension(const OpenAl& al, const char* name, const char* call, Call& found) {
  found = al.alcIsExtensionPresent(nullptr, name)
              ? reinterpret_cast<Call>(al.alcGetProcAddress(nullptr, call))
              : nullptr;
}

void resolveExtensions(OpenAl& al) {
  extension(al, "ALC_EXT_thread_local_context", "alcSetThreadContext", al.alcSetThreadContext);
  extension(al, "ALC_SOFT_loopback", "alcLoopbackOpenDeviceSOFT", al.alcLoopbackOpenDeviceSOFT);
  extension(al, "ALC_SOFT_loopback", "alcIsRenderFormatSupportedSOFT",
            al.alcIsRenderFormatSupportedSOFT);
  extension(al, "ALC_SOFT_loopback", "alcRenderSamplesSOFT", al.alcRenderSamplesSOFT);
  if (!al.alcLoopbackOpenDeviceSOFT || !al.alcIsRenderFormatSupportedSOFT ||
      !al.alcRenderSamplesSOFT) {
    al.alcLoopbackOpenDeviceSOFT = nullptr;
  }
  // A device's extension, not the library's: the library names the call
  // whether or not a device has it, and each device is asked when it opens.
  al.alcGetInteger64vSOFT = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
      al.alcGetProcAddress(nullptr, "alcGetInteger64vSOFT"));
}

// ALSA prints its errors to standard error unless given a handler; with no
// sound card that is nine lines for one failed open.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
  QLibrary alsa(QStringLiteral("asound"), 2);
  if (!alsa.load()) return;  // no ALSA, nothing to silence; it stays loaded otherwise
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(alsa.resolve("snd_lib_error_set_handler"))) {
    set(ignoreAlsaError);
  }
}

const OpenAl* load() {
  static OpenAl al;
  // libopenal.so.1 on Linux, libopenal.1.dylib on macOS, OpenAL32.dll or
  // soft_oal.dll on Windows.
  const struct {
    const char* name;
    int version;
  } names[] = {{"openal", 1}, {"OpenAL32", -1}, {"soft_oal", -1}};
  for (const auto& candidate : names) {
    QLibrary library(QString::fromLatin1(candidate.name), candidate.version);
    // A library that loads stays loaded when `library` goes: Qt unloads only on request.
    if (library.load() && resolveAll(library, al)) {
      resolveExtensions(al);
      return &al;
    }
    library.unload();
  }
  return nullptr;
}

}  // namespace

bool quietSoundLibraries() {
  // Decided once, by the first call: the program's entry makes it before any
  // other thread runs, as setting the environment later could race a reader.
  static const bool quiet = [] {
    if (qEnvironmentVariableIsSet("ALSOFT_LOGLEVEL")) return false;
    qputenv("ALSOFT_LOGLEVEL", "0");  // read once, when the library starts
    return true;
  }();
  return quiet;
}

std::optional<OpenAlVersion> loadedOpenAlVersion() {
  const OpenAl* al = loadOpenAl(quietSoundLibraries());
  if (!al) return std::nullopt;
#if defined(__unix__)
  // The file a call lies in, its links followed: libopenal.so.1 is a link to
  // the release's own file, libopenal.so.1.19.1.
  Dl_info found{};
  if (dladdr(reinterpret_cast<void*>(al->alcOpenDevice), &found) == 0 || !found.dli_fname) {
    return std::nullopt;
  }
  const QString file = QFileInfo(QString::fromLocal8Bit(found.dli_fname)).canonicalFilePath();
  return openAlVersionOf(file.toStdString());
#else
  return std::nullopt;
#endif
}

const OpenAl* loadOpenAl(bool quiet) {
  static std::once_flag once;
  static const OpenAl* al = nullptr;
  std::call_once(once, [quiet] {
    if (quiet) silenceAlsa();
    al = load();
  });
  return al;
}

}  // namespace trinero
