/*
 * Turns hundredths of a decibel into linear factors, computed in double and narrowed to float at
 * the end.
 */
#include "engine/audio/Gain.h"

#include <cmath>

namespace audio {

double gainFromHundredthsDb(int hundredths) {
    return std::pow(10.0, hundredths / 2000.0);
}

StereoGain stereoGain(int volume, int pan) {
    const double v = gainFromHundredthsDb(volume);
    // The negated magnitude keeps this factor at or below 1, so pan never boosts a side.
    const double side = gainFromHundredthsDb(-std::abs(pan));
    return {static_cast<float>(pan > 0 ? v * side : v), static_cast<float>(pan < 0 ? v * side : v)};
}

} // namespace audio
