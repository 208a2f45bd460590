#pragma once
// The mixer: sums sounding voices into 16-bit stereo output. Samples stay in
// their own format (8-bit or 16-bit, mono or stereo, any rate) and are
// converted and resampled here, by linear interpolation, as they are mixed.
#include "audio/Sound.h"

#include <cstdint>
#include <span>

namespace audio {

// Play positions are source frames in 32.32 fixed point.
inline constexpr int kFractionBits = 32;

struct MixVoice {
    // Borrowed: whoever owns the voice keeps the sample data alive.
    const std::uint8_t* samples = nullptr;
    std::int64_t frames = 0;
    int channels = 1;
    int bitsPerSample = 8;
    // Source frames per output frame.
    std::uint64_t step = 0;
    std::uint64_t position = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    bool playing = false;

    std::int64_t frame() const { return static_cast<std::int64_t>(position >> kFractionBits); }
};

// A stopped voice at the start of the sound, at its volume and pan, stepping
// at the sound's rate against the output rate.
MixVoice mixVoiceFor(const Sound& sound, int outputRate);

// Overwrites interleaved stereo output with the sum of the playing voices and
// advances each of them. A voice that reaches its end stops and stands at its
// start again.
void mixVoices(std::span<MixVoice> voices, std::span<std::int16_t> stereoOut);

// A sum in full-scale units (1.0 is 32768) as a 16-bit sample: unchanged up
// to 0.9 of full scale, then bent smoothly towards full scale and saturated,
// so overlapping loud sounds do not wrap around or clip hard.
std::int16_t softClip(float sum);

} // namespace audio
