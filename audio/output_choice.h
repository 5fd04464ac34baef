// output_choice.h: which outputs the game tries for its sound, in order, as
// the player's own settings decide: the game's own low-latency stream on the
// desktop's sound server first, unless the player told OpenAL Soft which
// drivers to use or how large a buffer to keep, in which case the library's
// own device plays with their settings.
#pragma once

#include <optional>
#include <string>

#include "audio/audio_output.h"
#include "formats/openal_config.h"

namespace trinero {

struct OutputPlan {
  bool ownStream = true;  // the game's own stream comes first
};

// From what the player set: ALSOFT_DRIVERS (which wins over the files, as in
// the library) and their OpenAL Soft configuration files, read as the
// installed release of the library reads them. A player's PULSE_LATENCY_MSEC
// needs no plan: libpulse applies it to the game's stream.
OutputPlan planOutputs(const std::optional<std::string>& driversVariable,
                       const OpenAlChoices& files, OpenAlVersion version);

// The same from this process's environment and the configuration files OpenAL
// Soft reads, in its order, for the release loaded; read once, on the audio
// thread.
OutputPlan playersOutputPlan(OpenAlVersion version);

// The program's outputs: the game's own stream when the plan has it first and
// the sound server's client library is there, then OpenAL Soft's own device.
OutputMaker programOutputs();

// Whether OpenAL Soft is to leave JACK out. Asked whether a JACK server runs, JACK's
// library writes a line of its own to standard error when it cannot make its folder
// in /dev/shm, and where that folder cannot be made no JACK server runs either. So
// JACK is left out there while the sound libraries are to be quiet and the player
// named no drivers of their own.
bool leaveJackOut(bool quiet, bool shmWritable, const std::optional<std::string>& driversVariable,
                  const OpenAlChoices& files);

// The same for this process, at the program's entry before any other thread runs:
// ALSOFT_DRIVERS becomes "-jack," when JACK is left out, and the plan still follows
// what the player set.
void leaveJackOutWhereItCannotRun(bool quiet);

}  // namespace trinero
