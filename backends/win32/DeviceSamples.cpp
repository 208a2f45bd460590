/*
 * Turns interleaved 16-bit stereo into the bytes of a device's own frames. A format is first
 * matched to a layout or refused; the writer then walks the frames, sending each sample through a
 * per-kind conversion. One output pointer, passed by reference, moves on with each byte, so
 * samples pack without gaps.
 */
#include "backends/win32/DeviceSamples.h"

#include <cstring>

namespace audio {

namespace {

// Little-endian, as every Windows device takes its samples.
void put(std::uint8_t*& at, std::uint32_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) *at++ = static_cast<std::uint8_t>(bits >> (8 * i));
}

void putSample(std::uint8_t*& at, std::int16_t sample, SampleKind kind) {
    switch (kind) {
    case SampleKind::Int16:
        put(at, static_cast<std::uint16_t>(sample), 2);
        break;
    case SampleKind::Int24:
        // The cast extends the sign and the shift leaves the low byte zero: -2 becomes 0xFFFFFE00,
        // written as 00 FE FF.
        put(at, static_cast<std::uint32_t>(sample) << 8, 3);
        break;
    case SampleKind::Int32:
        // The sample in the top bits: a 24-bit device in a 32-bit
        // container reads its own top 24 of them.
        put(at, static_cast<std::uint32_t>(sample) << 16, 4);
        break;
    case SampleKind::Float32: {
        // Dividing by 32768 maps -32768 to exactly -1.0 and keeps 32767 just below 1.0.
        const float f = static_cast<float>(sample) / 32768.0f;
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        put(at, bits, 4);
        break;
    }
    }
}

} // namespace

int DeviceLayout::bytesPerSample() const {
    switch (kind) {
    case SampleKind::Int16:
        return 2;
    case SampleKind::Int24:
        return 3;
    case SampleKind::Int32:
    case SampleKind::Float32:
        return 4;
    }
    return 0;
}

std::optional<DeviceLayout> deviceLayoutFor(bool isFloat, int containerBits, int channels) {
    if (channels < 1) return std::nullopt;
    if (isFloat) {
        if (containerBits != 32) return std::nullopt;
        return DeviceLayout{channels, SampleKind::Float32};
    }
    switch (containerBits) {
    case 16:
        return DeviceLayout{channels, SampleKind::Int16};
    case 24:
        return DeviceLayout{channels, SampleKind::Int24};
    case 32:
        return DeviceLayout{channels, SampleKind::Int32};
    default:
        return std::nullopt;
    }
}

void writeDeviceFrames(std::span<const std::int16_t> stereo, const DeviceLayout& layout,
                       std::uint8_t* out) {
    // A trailing sample without its partner is dropped; empty input writes nothing.
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t left = stereo[2 * i], right = stereo[2 * i + 1];
        if (layout.channels == 1) {
            // The sum is taken as int, so 32767 + 32767 cannot overflow; halving rounds toward
            // zero.
            putSample(out, static_cast<std::int16_t>((left + right) / 2), layout.kind);
            continue;
        }
        putSample(out, left, layout.kind);
        putSample(out, right, layout.kind);
        // Zero is silence in every kind, and writing it keeps the next frame aligned.
        for (int c = 2; c < layout.channels; ++c) putSample(out, 0, layout.kind);
    }
}

} // namespace audio
