// openal_config.h: what a player's OpenAL Soft configuration file says about
// the game's sound output: which drivers come first and whether the player
// chose the buffer's size. Standard C++ only; every other line is passed over.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trinero {

// The player's choices, gathered from the files OpenAL Soft reads; a file read
// later overrides what an earlier one set, as the library does.
struct OpenAlChoices {
  std::optional<std::string> drivers;  // "drivers" of the general section, when not empty
  bool bufferSize = false;             // "period_size" or "periods" set there
};

// Reads one file's text on top of what the files before it chose. The syntax
// is the library's own: "[section]" lines ("[general]" is the section before
// any), "key = value" with optional quotes around the value, "#" starting a
// comment, keys and the section name "general" in any case.
OpenAlChoices readOpenAlConfig(std::string_view text, OpenAlChoices earlier = {});

// An OpenAL Soft release; the drivers it knows depend on it.
struct OpenAlVersion {
  int major = 0, minor = 0, patch = 0;
};
constexpr bool operator<(const OpenAlVersion& a, const OpenAlVersion& b) {
  if (a.major != b.major) return a.major < b.major;
  if (a.minor != b.minor) return a.minor < b.minor;
  return a.patch < b.patch;
}
// The newest release whose drivers the game knows; a library whose version
// cannot be told is read as this one.
inline constexpr OpenAlVersion kNewestOpenAl{1, 25, 1};

// The release in the library's file name, as Linux distributions install it
// ("libopenal.so.1.19.1", or a path ending so); nothing when it names none.
std::optional<OpenAlVersion> openAlVersionOf(std::string_view fileName);

// Whether OpenAL Soft of `version`, given this drivers list ("pulse,alsa",
// "-jack,", "pipewire,pulse", ...), plays through PulseAudio with no driver
// the player named before it: the game's own stream on the sound server then
// stands in for the library's device. The list is read as that release reads
// it: names as they are spelt, a name it does not know passed over (PipeWire's
// before 1.22, say), a name after "-" taken out, the names given moved to the
// front in their order, and a list that does not end in a comma keeping only
// the drivers it names. A driver the player did not name may come before
// PulseAudio in the library's own order (PipeWire's, from 1.22 on) without
// making it the player's choice.
bool pulseComesFirst(std::string_view drivers, OpenAlVersion version = kNewestOpenAl);

}  // namespace trinero
