/*
 * Paints the background, then the bevel, then the centred caption, whose rendered text is kept
 * between frames.
 */
#include "toolkit/Panel.h"

namespace tk {

void Panel::paint(PaintContext& pc, const Rect& r) {
    pc.canvas.fill(r, color);
    if (bevel != Bevel::None) pc.canvas.bevel(r, bevel == Bevel::Raised);
    if (!caption.empty()) {
        const Picture& t = captionText_.get(pc.fonts, font, caption);
        pc.canvas.drawMask(t, r.x + (r.w - t.width()) / 2, r.y + (r.h - t.height()) / 2, fontColor);
    }
}

} // namespace tk
