// The screen drawn sharp at a scale that is no whole number (1920 x 1080
// shows the 800 x 600 screen at 1.8). Each design pixel is repeated by the
// smallest whole number that reaches the scale, and that picture is then
// smoothed down the rest of the way: only the seam between two design pixels
// is blended, within one output pixel in each direction, and every other
// output pixel is a design pixel's own colour. Plain smoothing at 1.8 would
// blur every edge over two pixels; whole pixels alone would draw some design
// pixels one wide and others two.
//
// Pure arithmetic on 0xAARRGGBB pixels, no backend: the window draws with it,
// the tests and the benchmarks call it directly.
#pragma once
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Color.h"

#include <cstdint>
#include <vector>

namespace tk {

class SharpScaler {
  public:
    // For a screen of outW x outH output pixels showing a design of
    // designW x designH. Sizes of zero or less draw nothing.
    void setUp(int outW, int outH, int designW, int designH);
    int outWidth() const { return int(cols_.size()); }
    int outHeight() const { return int(rows_.size()); }

    // The output pixels (from the screen's top-left) that show anything of
    // a rectangle of the design: what to draw again when it changed.
    Rect reach(const Rect& design) const;

    // Draws part (from the screen's top-left, inside it) of the screen from
    // the design frame; out points at the screen's top-left output pixel.
    // Strides are in pixels.
    void draw(const Pixel* design, int designStride, Pixel* out, int outStride, const Rect& part);

    // Where an output column or row samples the design: the design pixel
    // and the share of the next one, in 256ths (0: none of it).
    struct Tap {
        int from = 0;
        int next = 0;
    };
    const std::vector<Tap>& columns() const { return cols_; }
    const std::vector<Tap>& rows() const { return rows_; }

  private:
    // A design row scaled across the columns being drawn, into one of the
    // two row buffers: not the one that holds row keep.
    const Pixel* scaledRow(const Pixel* design, int designStride, int y, int keep, int x0, int w);

    std::vector<Tap> cols_, rows_;
    std::vector<Pixel> buf_[2];
    int bufRow_[2] = {-1, -1};
};

} // namespace tk
