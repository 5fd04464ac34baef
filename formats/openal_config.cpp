// openal_config.cpp: reading a player's OpenAL Soft configuration, line by line.
#include "formats/openal_config.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace trinero {

namespace {

bool space(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A value's quotes, "..." or '...', go; an unclosed quote stays part of it.
std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
    const std::size_t close = value.find(value.front(), 1);
    if (close != std::string_view::npos) return value.substr(1, close - 1);
  }
  return value;
}

}  // namespace

OpenAlChoices readOpenAlConfig(std::string_view text, OpenAlChoices earlier) {
  OpenAlChoices choices = std::move(earlier);
  bool general = true;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos || close == 1) continue;  // a bad line
      const std::string_view rest = trimmed(line.substr(close + 1));
      if (!rest.empty() && rest.front() != '#') continue;  // a bad line
      general = sameWord(line.substr(1, close - 1), "general");
      continue;
    }
    line = line.substr(0, line.find('#'));
    const std::size_t equals = line.find('=');
    if (!general || equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = unquoted(trimmed(line.substr(equals + 1)));
    if (sameWord(key, "drivers")) {
      choices.drivers.reset();
      if (!value.empty()) choices.drivers = std::string(value);
    } else if (sameWord(key, "period_size") || sameWord(key, "periods")) {
      choices.bufferSize = choices.bufferSize || !value.empty();
    }
  }
  return choices;
}

bool pulseComesFirst(std::string_view drivers) {
  // The library's drivers; its own list puts pulse first of those a desktop
  // has (jack, before it, only plays where a JACK server already runs).
  static constexpr std::string_view kDrivers[] = {
      "jack",   "pulse",  "alsa",  "core", "oss",    "solaris", "sndio", "qsa",
      "wasapi", "dsound", "winmm", "port", "opensl", "sdl2",    "null",  "wave"};
  const auto known = [](std::string_view name) {
    return std::find(std::begin(kDrivers), std::end(kDrivers), name) != std::end(kDrivers);
  };
  if (trimmed(drivers).empty()) return true;
  bool pulseTakenOut = false;
  bool keepsOnlyTheNamed = false;
  while (true) {
    const std::size_t comma = drivers.find(',');
    std::string_view name = trimmed(drivers.substr(0, comma));
    const bool takenOut = !name.empty() && name.front() == '-';
    if (takenOut) name = trimmed(name.substr(1));
    keepsOnlyTheNamed = !name.empty();
    if (takenOut) {
      pulseTakenOut = pulseTakenOut || name == "pulse";
    } else if (known(name)) {
      return name == "pulse";
    }
    if (comma == std::string_view::npos) break;
    drivers.remove_prefix(comma + 1);
  }
  return !keepsOnlyTheNamed && !pulseTakenOut;
}

}  // namespace trinero
