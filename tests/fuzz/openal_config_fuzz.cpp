// openal_config_fuzz.cpp: feeds any bytes to the reader of a player's OpenAL
// Soft configuration. Beyond the sanitizers' checks: a drivers list read is
// one the file holds, never empty, and deciding whether PulseAudio comes first
// takes any list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/openal_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const trinero::OpenAlChoices choices = trinero::readOpenAlConfig(text);
  if (choices.drivers) {
    if (choices.drivers->empty() || text.find(*choices.drivers) == std::string_view::npos) {
      std::abort();
    }
    trinero::pulseComesFirst(*choices.drivers);
  }
  trinero::pulseComesFirst(text);
  return 0;
}
