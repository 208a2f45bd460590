#include "engine/toolkit/Viewport.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

// The design pixel an output pixel starts in. The quotient is a fraction over
// the output's size, so it is either whole or at least one over that size away
// from the next whole number: the nudge only undoes the rounding of the scale,
// which would otherwise put an output pixel on a design pixel's edge into the
// design pixel before it.
int designOf(int out, int origin, double scale) {
    return static_cast<int>(std::floor((out - origin) / scale + 1e-7));
}

} // namespace

Point Viewport::toDesign(int outX, int outY) const {
    return {designOf(outX, x, scale), designOf(outY, y, scale)};
}

Viewport fitViewport(int outW, int outH, int designW, int designH) {
    Viewport v;
    if (outW <= 0 || outH <= 0 || designW <= 0 || designH <= 0) return v;
    const int whole = std::min(outW / designW, outH / designH);
    if (whole >= 1) {
        v.scale = whole;
        v.width = designW * whole;
        v.height = designH * whole;
    } else {
        v.scale =
            std::min(static_cast<double>(outW) / designW, static_cast<double>(outH) / designH);
        // The short direction comes out at the output's size. Rounding the other
        // cannot pass the output's either, and a sliver of an output still shows
        // a pixel of the screen.
        v.width = std::max(1, static_cast<int>(std::lround(designW * v.scale)));
        v.height = std::max(1, static_cast<int>(std::lround(designH * v.scale)));
    }
    v.x = (outW - v.width) / 2;
    v.y = (outH - v.height) / 2;
    return v;
}

int pixelScaleFor(int screenW, int screenH, int designW, int designH) {
    if (designW <= 0 || designH <= 0) return 1;
    int n = std::min(screenW / designW, screenH / designH);
    return n >= 2 ? n : 1;
}

Viewport placeScreen(int outW, int outH, int designW, int designH, ScreenFit fit) {
    Viewport v = fitViewport(outW, outH, designW, designH);
    if (v.width <= 0) return v;
    switch (fit) {
    case ScreenFit::Whole:
        return v;
    case ScreenFit::Unscaled:
        v.scale = 1;
        v.width = designW;
        v.height = designH;
        v.x = (outW - designW) / 2;
        v.y = (outH - designH) / 2;
        return v;
    case ScreenFit::Sharp:
        break;
    }
    // More than a quarter unused: 4 x unused > output.
    const bool wellFilled =
        v.scale >= 1 && 4 * (outW - v.width) <= outW && 4 * (outH - v.height) <= outH;
    if (wellFilled) return v;
    Viewport fill;
    fill.scale = std::min(static_cast<double>(outW) / designW, static_cast<double>(outH) / designH);
    fill.width = std::clamp(static_cast<int>(std::lround(designW * fill.scale)), 1, outW);
    fill.height = std::clamp(static_cast<int>(std::lround(designH * fill.scale)), 1, outH);
    // Where one direction is used up at the whole scale, filling gains nothing.
    if (v.scale >= 1 && fill.width == v.width && fill.height == v.height) return v;
    fill.x = (outW - fill.width) / 2;
    fill.y = (outH - fill.height) / 2;
    fill.sharp = true;
    return fill;
}

} // namespace tk
