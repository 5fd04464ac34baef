// server_queue.h: how much of the game's sound waits on the desktop's sound
// server while it plays.
#pragma once

#include <chrono>

namespace trinero {

// How much the game asks the server to keep queued while a sound plays: the
// bound on what a sound started over another waits behind, and the margin
// against a late refill, on a busy machine or one whose idle cores are slow to
// wake. PipeWire runs its graph in steps of half of it (kStep), rounded down
// to a power of two: 24 ms gives 512 frames at 44.1 and 48 kHz, which it keeps
// up with on a small virtual machine, where steps of 256 frames leave some
// played silent inside the sounds. The server grants what its own steps need,
// which may be more (PipeWire's on a virtual machine); a player's
// PULSE_LATENCY_MSEC sets it in the game's stead.
inline constexpr std::chrono::milliseconds kQueued{24};
// What the game asks for at a time, and buffers before a stream that ran out
// plays on: half the queue, the step PipeWire's graph takes from it.
inline constexpr std::chrono::milliseconds kStep = kQueued / 2;

}  // namespace trinero
