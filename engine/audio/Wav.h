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

// A sound whose samples come later: read from a WAV head (the file cut off
// where its samples start, with their CRC-32 in a "vcrc" chunk), it plays
// silence of the right length until samples->arrive() takes the real ones.
struct AwaitedSound {
    Sound sound;
    std::shared_ptr<SampleBytes> samples;
};
AwaitedSound decodeWavHead(std::string name, std::span<const std::uint8_t> headBytes, int volume,
                           int pan);

} // namespace audio
