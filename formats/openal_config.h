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

// Whether OpenAL Soft, given this drivers list ("pulse,alsa", "-jack,", ...),
// tries PulseAudio before any other driver, reading the list as the library
// does: names as they are spelt, a name after "-" taken out of the list, the
// names given moved to its front in their order, an unknown name passed over,
// and a list that does not end in a comma keeping only the drivers it names.
bool pulseComesFirst(std::string_view drivers);

}  // namespace trinero
