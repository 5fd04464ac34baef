// openal_library.cpp: finding OpenAL Soft under its names on each system.
#include "ui/openal_library.h"

#include <QLibrary>
#include <mutex>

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
         resolve(library, "alGetError", al.alGetError) &&
         resolve(library, "alGenBuffers", al.alGenBuffers) &&
         resolve(library, "alDeleteBuffers", al.alDeleteBuffers) &&
         resolve(library, "alBufferData", al.alBufferData) &&
         resolve(library, "alGenSources", al.alGenSources) &&
         resolve(library, "alDeleteSources", al.alDeleteSources) &&
         resolve(library, "alSourcei", al.alSourcei) &&
         resolve(library, "alGetSourcei", al.alGetSourcei) &&
         resolve(library, "alGetBufferi", al.alGetBufferi) &&
         resolve(library, "alSourceRewind", al.alSourceRewind) &&
         resolve(library, "alSourcePlay", al.alSourcePlay) &&
         resolve(library, "alSourceRewindv", al.alSourceRewindv) &&
         resolve(library, "alSourcePlayv", al.alSourcePlayv);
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
    if (library.load() && resolveAll(library, al)) return &al;
    library.unload();
  }
  return nullptr;
}

}  // namespace

const OpenAl* loadOpenAl() {
  static std::once_flag once;
  static const OpenAl* al = nullptr;
  std::call_once(once, [] { al = load(); });
  return al;
}

}  // namespace trinero
