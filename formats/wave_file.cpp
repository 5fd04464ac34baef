// wave_file.cpp: a small RIFF/WAVE reader that trusts no size in the file.
#include "formats/wave_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "formats/little_endian.h"

namespace trinero {

namespace {

constexpr std::uint32_t kFormatPcm = 1;
constexpr std::uint32_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kPlainFormat = 16, kExtensibleFormat = 40;
constexpr int kMinRate = 8000, kMaxRate = 192000;
// KSDATAFORMAT_SUBTYPE_PCM as it lies in the file.
constexpr std::uint8_t kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The sizes a writer to a pipe puts in a data chunk whose length it cannot know.
constexpr std::uint32_t kStreamedSizes[] = {0x7FFFF000u, 0xFFFFFFFFu};

WaveRead bad(WaveProblem problem) {
  return {std::nullopt, problem};
}

// The format chunk's body, or the problem with it.
WaveProblem readFormat(const std::uint8_t* body, std::size_t size, WaveSound& sound) {
  if (size < kPlainFormat) return WaveProblem::BrokenFormat;
  const std::uint32_t tag = littleU16(body);
  sound.channels = static_cast<int>(littleU16(body + 2));
  const std::uint32_t rate = littleU32(body + 4);
  const std::uint32_t blockAlign = littleU16(body + 12);
  sound.bitsPerSample = static_cast<int>(littleU16(body + 14));
  if (tag == kFormatExtensible) {
    // Extensible PCM is plain PCM with more words: they must agree with it,
    // the valid bits within the container's.
    if (size < kExtensibleFormat || littleU16(body + 16) < kExtensibleFormat - 18)
      return WaveProblem::BrokenFormat;
    // Fewer valid bits than the container holds: the samples play whole, at
    // the container's size.
    const std::uint32_t validBits = littleU16(body + 18);
    if (validBits == 0 || validBits > static_cast<std::uint32_t>(sound.bitsPerSample) ||
        std::memcmp(body + 24, kPcmGuid, sizeof kPcmGuid) != 0) {
      return WaveProblem::Unplayable;
    }
  } else if (tag != kFormatPcm) {
    return WaveProblem::Unplayable;
  }
  const bool bitsOk = sound.bitsPerSample == 8 || sound.bitsPerSample == 16;
  if (!bitsOk || sound.channels < 1 || sound.channels > 2 || rate < kMinRate || rate > kMaxRate ||
      blockAlign != static_cast<std::uint32_t>(sound.channels * sound.bitsPerSample / 8)) {
    return WaveProblem::Unplayable;
  }
  sound.sampleRate = static_cast<int>(rate);
  return WaveProblem::None;
}

}  // namespace

WaveRead readWave(const std::uint8_t* data, std::size_t size) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    return bad(WaveProblem::NotWave);
  }
  WaveSound sound;
  bool haveFormat = false;
  std::size_t at = 12;
  while (size - at >= 8) {
    const std::uint8_t* id = data + at;
    const std::size_t chunk = littleU32(data + at + 4);
    const std::size_t body = at + 8;
    const std::size_t left = size - body;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (haveFormat) return bad(WaveProblem::TwoFormats);
      if (chunk > left) return bad(WaveProblem::BrokenFormat);
      const WaveProblem problem = readFormat(data + body, chunk, sound);
      if (problem != WaveProblem::None) return bad(problem);
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (!haveFormat) return bad(WaveProblem::NoFormat);
      std::size_t length = chunk;
      if (length > left) {
        const bool streamed = std::find(std::begin(kStreamedSizes), std::end(kStreamedSizes),
                                        chunk) != std::end(kStreamedSizes);
        if (!streamed) return bad(WaveProblem::CutShort);
        length = left;
      }
      const std::size_t frame =
          static_cast<std::size_t>(sound.channels) * (sound.bitsPerSample / 8);
      const std::size_t whole = length / frame * frame;  // a last partial frame is left out
      if (whole == 0) return bad(WaveProblem::Empty);
      const std::uint8_t* pcm = data + body;
      sound.samples.resize(whole);
      if (sound.bitsPerSample == 16) {
        for (std::size_t i = 0; i < whole; i += 2) {
          const auto sample = static_cast<std::uint16_t>(littleU16(pcm + i));
          std::memcpy(sound.samples.data() + i, &sample, 2);  // the machine's byte order
        }
      } else {
        std::memcpy(sound.samples.data(), pcm, whole);
      }
      return {std::move(sound), {}};
    }
    if (chunk > left) break;  // a chunk that runs past the end hides nothing after it
    at = body + chunk;
    if (chunk % 2 == 1) {  // RIFF pads an odd-sized chunk to an even size
      if (at == size) break;
      ++at;
    }
  }
  return bad(haveFormat ? WaveProblem::NoData : WaveProblem::NoFormat);
}

}  // namespace trinero
