/*
 * Mixes in chunks of up to 256 frames: each playing voice is added as floats into one accumulator,
 * which softClip() then turns into 16-bit output. Channel count and bit depth pick one of four
 * addVoice() instances per voice and chunk, so the inner loop has no format tests at run time.
 * skipVoices() advances voices by arithmetic alone, without reading samples. Nothing here locks,
 * so the caller must keep the voices from changing during a call.
 */
#include "engine/audio/Mixer.h"

#include "engine/audio/Gain.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

constexpr std::size_t kChunkFrames = 256;
constexpr float kFractionScale = 1.0f / 4294967296.0f;

// The index counts samples, not frames. Both depths land between -1 and just under 1: an 8-bit 128
// is silence, 0 gives -1 and 255 gives 0.992. The 16-bit bytes are joined low byte first, so
// neither alignment nor the host's byte order matters.
template <int Bits> float sampleAt(const std::uint8_t* samples, std::int64_t index) {
    if constexpr (Bits == 8) {
        return (static_cast<int>(samples[index]) - 128) * (1.0f / 128.0f);
    } else {
        const std::uint8_t* p = samples + 2 * index;
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
        return value * (1.0f / 32768.0f);
    }
}

// Adds up to `frames` output frames of one voice into the accumulator.
template <int Channels, int Bits> void addVoice(MixVoice& v, float* acc, std::size_t frames) {
    // The frame count must be below 2^32 to survive this shift.
    const std::uint64_t end = static_cast<std::uint64_t>(v.frames) << kFractionBits;
    for (std::size_t i = 0; i < frames; ++i) {
        // Tested before any read, so an empty sound stops without its samples being touched.
        if (v.position >= end) {
            v.playing = false;
            v.position = 0;
            return;
        }
        const auto f = static_cast<std::int64_t>(v.position >> kFractionBits);
        // The last frame has no successor and blends with itself, which keeps the read inside the
        // data.
        const std::int64_t g = f + 1 < v.frames ? f + 1 : f;
        // At position 2.25, f is 2, g is 3 and t is 0.25, so samples 0.4 and 0.8 blend to 0.5.
        const float t = static_cast<float>(v.position & 0xffffffffu) * kFractionScale;
        const float a0 = sampleAt<Bits>(v.samples, f * Channels);
        const float left = a0 + (sampleAt<Bits>(v.samples, g * Channels) - a0) * t;
        float right = left;
        if constexpr (Channels == 2) {
            const float a1 = sampleAt<Bits>(v.samples, f * 2 + 1);
            right = a1 + (sampleAt<Bits>(v.samples, g * 2 + 1) - a1) * t;
        }
        acc[2 * i] += left * v.gainLeft;
        acc[2 * i + 1] += right * v.gainRight;
        v.position += v.step;
    }
    // Ends the voice in the call that mixed its last frame, so it does not count as playing until
    // the next chunk.
    if (v.position >= end) {
        v.playing = false;
        v.position = 0;
    }
}

void addAnyVoice(MixVoice& v, float* acc, std::size_t frames) {
    if (!v.samples) {
        v.playing = false;
        return;
    }
    // Any channel count but 1 is read as stereo and any depth but 8 as 16-bit, so the voice needs
    // a supported format.
    if (v.channels == 1)
        v.bitsPerSample == 8 ? addVoice<1, 8>(v, acc, frames) : addVoice<1, 16>(v, acc, frames);
    else
        v.bitsPerSample == 8 ? addVoice<2, 8>(v, acc, frames) : addVoice<2, 16>(v, acc, frames);
}

} // namespace

MixVoice mixVoiceFor(const Sound& sound, int outputRate) {
    MixVoice v;
    v.samples = sound.data ? sound.data->data() : nullptr;
    v.frames = sound.frames();
    v.channels = sound.format.channels;
    v.bitsPerSample = sound.format.bitsPerSample;
    // A 22050 Hz sound at a 44100 Hz output gets a step of 2^31, half a source frame per output
    // frame. outputRate must not be 0.
    v.step = (static_cast<std::uint64_t>(sound.format.sampleRate) << kFractionBits) /
             static_cast<std::uint64_t>(outputRate);
    const StereoGain gain = stereoGain(sound.volume, sound.pan);
    v.gainLeft = gain.left;
    v.gainRight = gain.right;
    v.pagedIn = sound.data && sound.data->lasting() && sound.data->size() >= kPagedInMinBytes;
    return v;
}

// letGoBytes marks how far the pages have been given back. With 4-byte frames, frame 70000 makes
// played 279996; that exceeds the 262144-byte stretch, so those bytes are let go and the mark
// moves there.
void letGoOfPlayed(MixVoice& v, LetGoOfBytes letGo) {
    if (!v.pagedIn || !v.samples) return;
    const std::int64_t bytesPerFrame = std::int64_t(v.channels) * (v.bitsPerSample / 8);
    // The frame under the position and the one after it are still read.
    const std::int64_t played = std::max<std::int64_t>(0, v.frame() - 1) * bytesPerFrame;
    if (played < v.letGoBytes) v.letGoBytes = 0; // started again
    if (played - v.letGoBytes < kLetGoStretch) return;
    letGo(v.samples + v.letGoBytes, std::size_t(played - v.letGoBytes));
    v.letGoBytes = played;
}

void mixVoices(std::span<MixVoice> voices, std::span<std::int16_t> stereoOut) {
    float acc[2 * kChunkFrames];
    const std::size_t totalFrames = stereoOut.size() / 2;
    for (std::size_t done = 0; done < totalFrames;) {
        const std::size_t frames = std::min(kChunkFrames, totalFrames - done);
        std::fill(acc, acc + 2 * frames, 0.0f);
        for (MixVoice& v : voices)
            if (v.playing) addAnyVoice(v, acc, frames);
        std::int16_t* out = stereoOut.data() + 2 * done;
        for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = softClip(acc[i]);
        done += frames;
    }
    // An odd last sample belongs to no whole frame, so it is silenced instead of keeping old
    // contents.
    if (stereoOut.size() % 2) stereoOut.back() = 0;
}

void skipVoices(std::span<MixVoice> voices, std::int64_t outputFrames) {
    if (outputFrames <= 0) return;
    const auto frames = static_cast<std::uint64_t>(outputFrames);
    for (MixVoice& v : voices) {
        if (!v.playing) continue;
        const std::uint64_t end = static_cast<std::uint64_t>(v.frames) << kFractionBits;
        if (!v.samples || v.position >= end) {
            v.playing = false;
            v.position = 0;
            continue;
        }
        // A step of 0 never reaches the end, and would divide by zero below.
        if (v.step == 0) continue;
        // The output frames until the end, counted without overflow: mixing
        // stops a voice once its position has reached the end.
        const std::uint64_t left = (end - v.position + v.step - 1) / v.step;
        // With 10 source frames left and a step of 3, left rounds up to 4: skipping 4 ends the
        // voice, skipping 3 leaves it 1 frame short. Below left, the product cannot pass the end
        // or overflow.
        if (frames >= left) {
            v.playing = false;
            v.position = 0;
        } else {
            v.position += v.step * frames;
        }
    }
}

// tanh has slope 1 at zero, so the curve leaves the straight part at 0.9 without a corner. A sum
// of 1.0 becomes 0.9 + 0.1 * tanh(1), about 0.976, and comes out as 31987.
std::int16_t softClip(float sum) {
    constexpr float kKnee = 0.9f;
    const float magnitude = std::fabs(sum);
    float shaped = sum;
    if (magnitude > kKnee) {
        const float bent = kKnee + (1.0f - kKnee) * std::tanh((magnitude - kKnee) / (1.0f - kKnee));
        shaped = sum < 0 ? -bent : bent;
    }
    const float scaled = std::clamp(shaped * 32768.0f, -32768.0f, 32767.0f);
    // Rounded to the nearest, ties to even, as lrint does, without its call
    // for every sample: adding and taking away 1.5 x 2^23 leaves a float
    // below 2^22 in size rounded to a whole number.
    constexpr float kRounder = 12582912.0f;
    const float rounded = (scaled + kRounder) - kRounder;
    return static_cast<std::int16_t>(rounded);
}

} // namespace audio
