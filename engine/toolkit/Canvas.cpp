/*
 * Draws rectangles, pictures and text masks in software, either into the canvas's own pixels or
 * into a surface it wraps. Each drawing call first cuts its target to clip_, then walks the
 * remaining rows through row(), which steps by stride_. resize and wrap both set the base, size
 * and stride and reset the clip, so a clip has to be set again after either.
 */
#include "engine/toolkit/Canvas.h"

#include <algorithm>

namespace tk {

Rect Rect::intersect(const Rect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rectangles that do not meet would give a negative size; it is held at zero so that empty()
    // is true.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Rect Rect::unite(const Rect& o) const {
    // An empty rectangle still has a position, which would stretch the result towards it.
    if (o.empty()) return *this;
    if (empty()) return o;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Canvas::Canvas(int width, int height) {
    resize(width, height);
}

void Canvas::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    own_.assign(std::size_t(width_) * height_, colors::black.pixel());
    base_ = own_.data();
    stride_ = width_;
    clip_ = {0, 0, width_, height_};
}

void Canvas::wrap(Pixel* pixels, int width, int height, int stride) {
    // wraps() tells a wrapped canvas by own_ being empty, so the canvas's own pixels go first.
    own_.clear();
    own_.shrink_to_fit();
    base_ = pixels;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    stride_ = stride;
    clip_ = {0, 0, width_, height_};
}

void Canvas::setClip(const Rect& r) {
    // The loops below check against clip_ alone, so it must never reach beyond the surface.
    clip_ = r.intersect({0, 0, width_, height_});
}

void Canvas::fill(const Rect& r, Color c) {
    Rect d = r.intersect(clip_);
    if (d.empty()) return;
    Pixel p = c.pixel();
    for (int y = d.y; y < d.y + d.h; ++y) std::fill_n(row(y) + d.x, d.w, p);
}

void Canvas::draw(const Picture& pic, int x, int y, bool transparent) {
    if (pic.empty()) return;
    // What the clip cuts off is skipped in the source too: at x = -3 with the whole surface as
    // clip, d.x is 0 and each row is read from column 3.
    Rect d = Rect{x, y, pic.width(), pic.height()}.intersect(clip_);
    if (d.empty()) return;
    const Pixel key = pic.keyPixel();
    if (pic.indexed()) {
        const Pixel* palette = pic.palette();
        for (int yy = d.y; yy < d.y + d.h; ++yy) {
            const std::uint8_t* src = pic.indexRow(yy - y) + (d.x - x);
            Pixel* dst = row(yy) + d.x;
            if (!transparent) {
                for (int i = 0; i < d.w; ++i) dst[i] = palette[src[i]] | 0xFF000000u;
                continue;
            }
            for (int i = 0; i < d.w; ++i) {
                const Pixel s = palette[src[i]];
                // The key is compared with the palette's pixel as it stands, before the alpha is
                // forced to opaque.
                if (s != key) dst[i] = s | 0xFF000000u;
            }
        }
        return;
    }
    for (int yy = d.y; yy < d.y + d.h; ++yy) {
        const Pixel* src = pic.row(yy - y) + (d.x - x);
        Pixel* dst = row(yy) + d.x;
        // A plain copy leaves alpha untouched, so it is kept for pictures that report themselves
        // solid; the others get theirs set pixel by pixel.
        if (!transparent && pic.solid()) {
            std::copy_n(src, d.w, dst);
        } else if (!transparent) {
            for (int i = 0; i < d.w; ++i) dst[i] = src[i] | 0xFF000000u;
        } else {
            for (int i = 0; i < d.w; ++i)
                if (src[i] != key) dst[i] = src[i] | 0xFF000000u;
        }
    }
}

void Canvas::drawScaled(const Picture& pic, int x, int y, int w, int h, bool transparent) {
    if (pic.empty() || w <= 0 || h <= 0) return;
    if (w == pic.width() && h == pic.height()) return draw(pic, x, y, transparent);
    Rect d = Rect{x, y, w, h}.intersect(clip_);
    const Pixel key = pic.keyPixel();
    for (int yy = d.y; yy < d.y + d.h; ++yy) {
        // The offset is below h, so the source row stays below the picture's height. Columns work
        // alike: 4 pixels stretched to 8 read 0, 0, 1, 1, 2, 2, 3, 3.
        const int sy = (yy - y) * pic.height() / h;
        Pixel* dst = row(yy);
        for (int xx = d.x; xx < d.x + d.w; ++xx) {
            Pixel s = pic.at((xx - x) * pic.width() / w, sy);
            if (!transparent || s != key) dst[xx] = s | 0xFF000000u;
        }
    }
}

void Canvas::drawMask(const Picture& mask, int x, int y, Color c) {
    if (mask.empty()) return;
    Rect d = Rect{x, y, mask.width(), mask.height()}.intersect(clip_);
    for (int yy = d.y; yy < d.y + d.h; ++yy) {
        const Pixel* src = mask.row(yy - y) + (d.x - x);
        Pixel* dst = row(yy) + d.x;
        for (int i = 0; i < d.w; ++i) {
            // Only the mask's alpha counts; its colour bits are ignored. Zero and full coverage,
            // handled first, need no blending.
            unsigned a = src[i] >> 24;
            if (a == 0) continue;
            if (a == 255) {
                dst[i] = c.pixel();
                continue;
            }
            Pixel o = dst[i];
            auto mix = [a](unsigned fg, unsigned bg) {
                // Adding 127 rounds to the nearest value instead of down: 255 over 0 at alpha 128
                // gives 32767 / 255 = 128. Equal colours come out unchanged.
                return (fg * a + bg * (255 - a) + 127) / 255;
            };
            unsigned r = mix(c.r, (o >> 16) & 0xFF), g = mix(c.g, (o >> 8) & 0xFF),
                     b = mix(c.b, o & 0xFF);
            dst[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
}

void Canvas::hline(int x, int y, int w, Color c) {
    fill({x, y, w, 1}, c);
}
void Canvas::vline(int x, int y, int h, Color c) {
    fill({x, y, 1, h}, c);
}

void Canvas::bevel(const Rect& r, bool raised) {
    Color tl = raised ? colors::faceLight : colors::faceShadow;
    Color br = raised ? colors::faceShadow : colors::faceLight;
    hline(r.x, r.y, r.w, tl);
    vline(r.x, r.y, r.h, tl);
    // Drawn after the top and left lines, these take the top-right and bottom-left corners.
    hline(r.x, r.y + r.h - 1, r.w, br);
    vline(r.x + r.w - 1, r.y, r.h, br);
}

Picture Canvas::snapshot() const {
    std::vector<Pixel> px(std::size_t(width_) * height_);
    // Row by row, because wrapped rows may lie further apart than the width, while the snapshot's
    // rows are packed.
    for (int y = 0; y < height_; ++y)
        std::copy_n(base_ + std::size_t(y) * stride_, width_,
                    px.begin() + std::ptrdiff_t(y) * width_);
    return Picture(width_, height_, std::move(px));
}

} // namespace tk
