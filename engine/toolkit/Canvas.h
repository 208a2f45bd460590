#pragma once
#include "engine/toolkit/Color.h"
#include "engine/toolkit/Picture.h"

#include <vector>

namespace tk {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    Rect intersect(const Rect& o) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect unite(const Rect& o) const;
    bool covers(const Rect& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A software drawing surface. Every drawing call is cut at the clip
// rectangle, which is how a control never paints outside its parent.
class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height);
    // A canvas of its own pixels, cleared to black.
    void resize(int width, int height);
    // Draws straight into someone else's pixels (the window's own surface),
    // rows stride pixels apart; they must outlive the canvas or the next
    // wrap or resize.
    void wrap(Pixel* pixels, int width, int height, int stride);
    bool wraps(const Pixel* pixels) const { return base_ == pixels && own_.empty(); }

    int width() const { return width_; }
    int height() const { return height_; }
    // The first row; rows follow each other without gaps unless wrapped.
    Pixel* pixels() { return base_; }
    const Pixel* pixels() const { return base_; }
    Pixel at(int x, int y) const { return base_[std::size_t(y) * stride_ + x]; }

    void setClip(const Rect& r);
    const Rect& clip() const { return clip_; }

    void fill(const Rect& r, Color c);
    // Draws a picture with its top-left corner at (x, y); transparent leaves
    // out every pixel of exactly the picture's bottom-left colour.
    void draw(const Picture& p, int x, int y, bool transparent);
    // Draws a picture stretched to w x h (nearest pixel).
    void drawScaled(const Picture& p, int x, int y, int w, int h, bool transparent);
    // Blends a coverage mask (alpha in the top byte) in one colour: text.
    void drawMask(const Picture& mask, int x, int y, Color c);
    void hline(int x, int y, int w, Color c);
    void vline(int x, int y, int h, Color c);
    // One-pixel bevel around r: light top/left and dark bottom/right when raised.
    void bevel(const Rect& r, bool raised);

    Picture snapshot() const;

  private:
    Pixel* row(int y) { return base_ + std::size_t(y) * stride_; }
    int width_ = 0, height_ = 0, stride_ = 0;
    std::vector<Pixel> own_;
    Pixel* base_ = nullptr;
    Rect clip_;
};

} // namespace tk
