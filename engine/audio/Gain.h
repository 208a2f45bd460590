#pragma once
// Volume and pan are stored in hundredths of a decibel, as the bank holds them.

namespace audio {

// 10^(hundredths / 2000): 0 -> 1.0, -1000 -> 0.316, -2000 -> 0.1.
double gainFromHundredthsDb(int hundredths);

struct StereoGain {
    float left = 1.0f;
    float right = 1.0f;
    bool operator==(const StereoGain&) const = default;
};

// The gain of each side for a volume and a pan. The pan attenuates the
// opposite side only: a negative pan lowers the right side by |pan|, a
// positive pan the left side; pan 0 leaves both at the volume.
StereoGain stereoGain(int volume, int pan);

} // namespace audio
