/*
 * Changes an image's picture or transparency and draws it; setting the same value again repaints
 * nothing.
 */
#include "engine/toolkit/Image.h"

namespace tk {

void Image::setPicture(const Picture& p) {
    if (picture_.sameAs(p)) return;
    // The size may change below, so the image is invalidated once with its old bounds and again
    // with the new.
    invalidate();
    picture_ = p;
    if (!stretch && !p.empty()) {
        setWidth(p.width());
        setHeight(p.height());
    }
    invalidate();
}

void Image::setTransparent(bool t) {
    if (t == transparent_) return;
    transparent_ = t;
    invalidate();
}

void Image::paint(PaintContext& pc, const Rect& r) {
    if (picture_.empty()) return;
    if (stretch)
        pc.canvas.drawScaled(picture_, r.x, r.y, r.w, r.h, transparent_);
    else
        pc.canvas.draw(picture_, r.x, r.y, transparent_);
}

} // namespace tk
