#pragma once
// The samples a sound device takes, for an output that must hand the
// mixer's 16-bit stereo frames on in the device's own form: float or wider
// samples, one channel or more than two. Plain C++.
#include <cstdint>
#include <optional>
#include <span>

namespace audio {

enum class SampleKind { Int16, Int24, Int32, Float32 };

struct DeviceLayout {
    int channels = 2;
    SampleKind kind = SampleKind::Int16;

    int bytesPerSample() const;
    int bytesPerFrame() const { return channels * bytesPerSample(); }
    // The mixer's own frames, which go to the device as they are.
    bool isMixers() const { return channels == 2 && kind == SampleKind::Int16; }
};

// The layout for a device's format: integer or float samples of
// containerBits each (a 24-bit sample in a 32-bit container is written as
// 32 bits), channels of them to a frame; nothing for a form we do not write
// (8-bit, 64-bit float, no channel).
std::optional<DeviceLayout> deviceLayoutFor(bool isFloat, int containerBits, int channels);

// Writes the interleaved stereo frames as the device's frames at out, which
// holds stereo.size() / 2 of them. One channel gets the mean of left and
// right; with more than two, the first two are left and right (the front
// pair of every standard speaker order) and the others stay silent.
void writeDeviceFrames(std::span<const std::int16_t> stereo, const DeviceLayout& layout,
                       std::uint8_t* out);

} // namespace audio
