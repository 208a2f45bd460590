#pragma once
// Reading the bank's sounds from the WAV files built into the game.
#include "engine/audio/Sound.h"

#include <cstdint>
#include <span>
#include <string>

namespace audio {

// Parses a RIFF/WAVE file of uncompressed 8- or 16-bit PCM, mono or stereo.
// Unknown chunks are skipped, each with its pad byte when its size is odd.
// Throws std::runtime_error naming the sound and what is wrong with the file.
// Copied: the sound keeps its own copy of the samples. InPlace: it reads
// them where they are, for bytes that live as long as the program.
enum class Samples { Copied, InPlace };
Sound decodeWav(std::string name, std::span<const std::uint8_t> wavBytes, int volume, int pan,
                Samples samples = Samples::Copied);

} // namespace audio
