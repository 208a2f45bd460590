// Where the form's design-sized screen goes on an output of any size: the
// window's surface or the page's canvas. Pure arithmetic, no backend.
#pragma once

namespace tk {

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Viewport {
    double scale = 1;          // output pixels per design pixel
    int x = 0, y = 0;          // the screen's top-left on the output
    int width = 0, height = 0; // its size on the output
    // Drawn sharp (see SharpScaler.h) rather than each design pixel as a
    // block of whole output pixels.
    bool sharp = false;
    // The design pixel an output pixel lies in (rounded down); in the margin it
    // lies outside the design, so a click there hits nothing.
    Point toDesign(int outX, int outY) const;
};

// The screen centred on the output. Every design pixel is an n x n block for
// the largest whole n >= 1 that fits in both directions. Where even n = 1 does
// not fit, the screen is scaled down by the largest fraction that fits, keeping
// its proportions; its size is rounded and never larger than the output. Sizes
// of zero or less give the plain viewport: scale 1 at 0,0, nothing on show.
Viewport fitViewport(int outW, int outH, int designW, int designH);

// The largest whole pixel scale at which the form's design size fits twice in
// both directions, else 1.
int pixelScaleFor(int screenW, int screenH, int designW, int designH);

// How the screen meets an output.
enum class ScreenFit {
    // The largest whole scale where it leaves at most a quarter of the
    // output's width and of its height unused; elsewhere (1920 x 1080 at
    // 800 x 600, where the whole scale is 1) the screen fills the output
    // with its proportions kept, drawn sharp. Smaller outputs scale down
    // sharp.
    Sharp,
    // fitViewport: whole scales only, scaled down plainly where none fits.
    Whole,
    // One output pixel per design pixel, centred; a smaller output shows
    // the middle of the screen.
    Unscaled,
};

Viewport placeScreen(int outW, int outH, int designW, int designH, ScreenFit fit);

} // namespace tk
