#pragma once
// Reading the bank's sounds from the WAV files built into the game.
#include "audio/Sound.h"

#include <cstdint>
#include <span>
#include <string>

namespace audio {

// Parses a RIFF/WAVE file of uncompressed 8- or 16-bit PCM, mono or stereo.
// Unknown chunks are skipped, each with its pad byte when its size is odd.
// Throws std::runtime_error naming the sound and what is wrong with the file.
Sound decodeWav(std::string name, std::span<const std::uint8_t> wavBytes, int volume, int pan);

}  // namespace audio
