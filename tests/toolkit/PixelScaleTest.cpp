#include "engine/toolkit/Viewport.h"

#include <gtest/gtest.h>

namespace {

// On a display twice the game screen or more each game pixel is a square of
// pixels; anything smaller shows the game screen unscaled and centred.
TEST(SdlWindow, PixelScaleIsTheLargestWholeNumberThatFitsAndNeverBelowOne) {
    struct Case {
        int w, h, scale;
    };
    const Case cases[] = {
        {640, 480, 1},   {800, 600, 1},   {1024, 768, 1},  {1599, 1200, 1}, {1600, 1199, 1},
        {1600, 1200, 2}, {1920, 1080, 1}, {2560, 1440, 2}, {3840, 2160, 3}, {5120, 2880, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tk::pixelScaleFor(c.w, c.h, 800, 600), c.scale) << c.w << " x " << c.h;
    // Another design size scales by its own measure.
    EXPECT_EQ(tk::pixelScaleFor(1920, 1080, 640, 360), 3);
    EXPECT_EQ(tk::pixelScaleFor(1920, 1080, 0, 0), 1);
}

} // namespace
