#include "engine/toolkit/Panel.h"

#include "engine/toolkit/Image.h"

namespace tk {

namespace {

// A panel whose first picture is solid and covers it all (the playfield's
// ground, the top bar's stone) needs no fill of its own under it.
bool coveredByFirstPicture(const Panel& p) {
    for (const Control* c : p.children()) {
        if (c->windowed()) continue;
        const auto* img = dynamic_cast<const Image*>(c);
        return img && img->visible() && !img->transparent() && !img->stretch &&
               img->picture().solid() && img->left() <= 0 && img->top() <= 0 &&
               img->left() + img->width() >= p.width() && img->top() + img->height() >= p.height();
    }
    return false;
}

} // namespace

void Panel::paint(PaintContext& pc, const Rect& r) {
    if (bevel == Bevel::None && caption.empty() && coveredByFirstPicture(*this)) return;
    pc.canvas.fill(r, color);
    if (bevel != Bevel::None) pc.canvas.bevel(r, bevel == Bevel::Raised);
    if (!caption.empty()) {
        const Picture& t = captionText_.get(pc.fonts, font, caption);
        pc.canvas.drawMask(t, r.x + (r.w - t.width()) / 2, r.y + (r.h - t.height()) / 2, fontColor);
    }
}

} // namespace tk
