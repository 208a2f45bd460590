/*
 * Checks the step from volume and pan, in hundredths of a decibel, to linear gains, using tables
 * of worked values compared within 1e-6.
 */
#include "engine/audio/Gain.h"

#include <gtest/gtest.h>

namespace audio {
namespace {

// The gain is 10 to the power of hundredths / 2000: -600 gives 10^-0.3, about 0.501.
TEST(Gain, FromHundredthsOfADecibel) {
    const struct {
        int hundredths;
        double gain;
    } cases[] = {{0, 1.0},         {-2000, 0.1},      {-1000, 0.316228},
                 {-600, 0.501187}, {-1263, 0.233615}, {-10000, 1e-5}};
    for (const auto& c : cases)
        EXPECT_NEAR(gainFromHundredthsDb(c.hundredths), c.gain, 1e-6) << c.hundredths;
}

TEST(Gain, PanAttenuatesTheOppositeSideOnly) {
    const struct {
        int volume, pan;
        float left, right;
    } cases[] = {
        {0, 0, 1.0f, 1.0f},
        {0, -2000, 1.0f, 0.1f}, // to the left: the right side drops
        {0, 2000, 0.1f, 1.0f},  // to the right: the left side drops
        {-1000, 0, 0.316228f, 0.316228f},
        {-1000, 1000, 0.1f, 0.316228f},
        {0, -10000, 1.0f, 1e-5f},
    };
    // Decibels add where gains multiply: volume -1000 with pan 1000 leaves -2000 on the left, a
    // gain of 0.1.
    for (const auto& c : cases) {
        const StereoGain g = stereoGain(c.volume, c.pan);
        EXPECT_NEAR(g.left, c.left, 1e-6) << c.volume << " " << c.pan;
        EXPECT_NEAR(g.right, c.right, 1e-6) << c.volume << " " << c.pan;
    }
}

} // namespace
} // namespace audio
