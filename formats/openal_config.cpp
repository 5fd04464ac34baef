// openal_config.cpp: reading a player's OpenAL Soft configuration, line by line.
#include "formats/openal_config.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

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

std::optional<OpenAlVersion> openAlVersionOf(std::string_view fileName) {
  const std::size_t so = fileName.rfind(".so.");
  if (so == std::string_view::npos) return std::nullopt;
  std::string_view rest = fileName.substr(so + 4);
  int parts[3] = {0, 0, 0};
  for (int& part : parts) {
    const std::size_t dot = rest.find('.');
    const std::string_view digits = rest.substr(0, dot);
    if (digits.empty() || digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    for (char c : digits) part = part * 10 + (c - '0');
    if (dot == std::string_view::npos) {
      rest = {};
      break;
    }
    rest.remove_prefix(dot + 1);
  }
  if (!rest.empty() || parts[1] == 0) return std::nullopt;  // "libopenal.so.1" names no release
  return OpenAlVersion{parts[0], parts[1], parts[2]};
}

namespace {

// OpenAL Soft's drivers, and the releases that know each (from `since`, up to
// and without `until`).
struct Driver {
  std::string_view name;
  OpenAlVersion since;
  OpenAlVersion until;
};
constexpr OpenAlVersion kAlways{0, 0, 0}, kStill{99, 0, 0};
constexpr Driver kDrivers[] = {
    {"pipewire", {1, 22, 0}, kStill}, {"pulse", kAlways, kStill},
    {"alsa", kAlways, kStill},        {"oss", kAlways, kStill},
    {"jack", kAlways, kStill},        {"sndio", kAlways, kStill},
    {"solaris", kAlways, kStill},     {"core", kAlways, kStill},
    {"wasapi", {1, 19, 0}, kStill},   {"mmdevapi", kAlways, {1, 19, 0}},
    {"dsound", kAlways, kStill},      {"winmm", kAlways, kStill},
    {"port", kAlways, kStill},        {"opensl", kAlways, kStill},
    {"oboe", {1, 21, 0}, kStill},     {"qsa", kAlways, {1, 21, 0}},
    {"sdl2", {1, 19, 0}, kStill},     {"sdl3", {1, 24, 2}, kStill},
    {"otherio", {1, 24, 0}, kStill},
    {"null", kAlways, kStill},        {"wave", kAlways, kStill},
};

bool knownTo(std::string_view name, OpenAlVersion version) {
  return std::any_of(std::begin(kDrivers), std::end(kDrivers), [&](const Driver& driver) {
    return driver.name == name && !(version < driver.since) && version < driver.until;
  });
}

}  // namespace

bool pulseComesFirst(std::string_view drivers, OpenAlVersion version) {
  std::vector<std::string_view> named;  // moved to the front, in order
  std::vector<std::string_view> out;    // taken out: the library knows them no more
  bool keepsOnlyTheNamed = false;
  while (true) {
    const std::size_t comma = drivers.find(',');
    std::string_view name = trimmed(drivers.substr(0, comma));
    const bool takenOut = !name.empty() && name.front() == '-';
    if (takenOut) name.remove_prefix(1);
    // An empty entry, or a lone "-", at the end keeps the rest in the
    // library's order.
    keepsOnlyTheNamed = !name.empty();
    if (!name.empty() && knownTo(name, version) &&
        std::find(out.begin(), out.end(), name) == out.end()) {
      const auto at = std::find(named.begin(), named.end(), name);
      if (takenOut) {
        if (at != named.end()) named.erase(at);
        out.push_back(name);
      } else if (at == named.end()) {
        named.push_back(name);
      }
    }
    if (comma == std::string_view::npos) break;
    drivers.remove_prefix(comma + 1);
  }
  if (!named.empty()) return named.front() == "pulse";
  return !keepsOnlyTheNamed && std::find(out.begin(), out.end(), "pulse") == out.end();
}

}  // namespace trinero
