#include "toolkit/Viewport.h"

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
        // A sliver of an output still shows a pixel of the screen.
        v.width = std::clamp(static_cast<int>(std::lround(designW * v.scale)), 1, outW);
        v.height = std::clamp(static_cast<int>(std::lround(designH * v.scale)), 1, outH);
    }
    v.x = (outW - v.width) / 2;
    v.y = (outH - v.height) / 2;
    return v;
}

} // namespace tk
