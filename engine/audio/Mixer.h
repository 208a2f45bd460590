#pragma once
// The mixer: sums sounding voices into 16-bit stereo output. Samples stay in
// their own format (8-bit or 16-bit, mono or stereo, any rate) and are
// converted and resampled here, by linear interpolation, as they are mixed.
#include "engine/audio/Sound.h"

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
    // A long sound read in place from the program's file: what has been
    // played may leave memory (see letGoOfPlayed).
    bool pagedIn = false;
    std::int64_t letGoBytes = 0;

    std::int64_t frame() const { return static_cast<std::int64_t>(position >> kFractionBits); }
};

// A stopped voice at the start of the sound, at its volume and pan, stepping
// at the sound's rate against the output rate.
MixVoice mixVoiceFor(const Sound& sound, int outputRate);

// Sounds at least this long, read in place, have their played pages let go of.
inline constexpr std::size_t kPagedInMinBytes = 1 << 20;

// Lets the system take back the pages of a paged-in voice that lie behind its
// play position, a good stretch at a time, so a long piece of music does not
// stay in memory whole once it has been heard. Looping reads them in again.
// letGo is the system's call; tests put their own in its place.
using LetGoOfBytes = void (*)(const void* bytes, std::size_t size) noexcept;
inline constexpr std::int64_t kLetGoStretch = 256 * 1024;
void letGoOfPlayed(MixVoice& voice, LetGoOfBytes letGo);

// Overwrites interleaved stereo output with the sum of the playing voices and
// advances each of them. A voice that reaches its end stops and stands at its
// start again.
void mixVoices(std::span<MixVoice> voices, std::span<std::int16_t> stereoOut);

// Moves every playing voice on by outputFrames output frames, as mixing them
// would, but makes no sound: output that nobody heard (a page before the
// player's first gesture lets it sound) still has the voices where the clock
// says. A voice that reaches its end stops and stands at its start again.
void skipVoices(std::span<MixVoice> voices, std::int64_t outputFrames);

// A sum in full-scale units (1.0 is 32768) as a 16-bit sample: unchanged up
// to 0.9 of full scale, then bent smoothly towards full scale and saturated,
// so overlapping loud sounds do not wrap around or clip hard.
std::int16_t softClip(float sum);

} // namespace audio
