/*
 * Paints a push button line by line and runs its handler from the keyboard. Both keyDown and paint
 * ask enabledInTree, so a disabled parent mutes the button and greys its caption as well. The
 * caption comes as a coverage mask from captionText_ and is drawn over the face.
 */
#include "engine/toolkit/Button.h"

#include "engine/toolkit/Form.h"
#include "engine/toolkit/Keys.h"

namespace tk {

void Button::keyDown(int vk) {
    if ((vk == vk::Return || vk == vk::Space) && onClick && enabledInTree()) onClick();
}

void Button::paint(PaintContext& pc, const Rect& r) {
    Canvas& c = pc.canvas;
    c.fill(r, colors::face);
    Form* f = form();
    bool focused = f && f->focused() == this;
    Rect o = r;
    // The black frame takes the outermost pixels and o shrinks by one on each side, so a 75 x 25
    // button draws its bevel in 73 x 23.
    if (focused) { // the default frame of a focused button
        c.hline(o.x, o.y, o.w, colors::black);
        c.hline(o.x, o.y + o.h - 1, o.w, colors::black);
        c.vline(o.x, o.y, o.h, colors::black);
        c.vline(o.x + o.w - 1, o.y, o.h, colors::black);
        o = {o.x + 1, o.y + 1, o.w - 2, o.h - 2};
    }
    c.hline(o.x, o.y, o.w - 1, colors::faceLight);
    c.vline(o.x, o.y, o.h - 1, colors::faceLight);
    c.hline(o.x, o.y + o.h - 1, o.w, colors::faceDark);
    c.vline(o.x + o.w - 1, o.y, o.h, colors::faceDark);
    c.hline(o.x + 1, o.y + o.h - 2, o.w - 2, colors::faceShadow);
    c.vline(o.x + o.w - 2, o.y + 1, o.h - 2, colors::faceShadow);
    const Picture& t = captionText_.get(pc.fonts, font, caption);
    // Centred in r, not o, so the caption stays put when the focus comes or goes.
    int tx = r.x + (r.w - t.width()) / 2, ty = r.y + (r.h - t.height()) / 2;
    c.drawMask(t, tx, ty, enabledInTree() ? colors::text : colors::grayText);
    if (focused) { // dotted focus rectangle inside
        Rect fr{o.x + 3, o.y + 3, o.w - 6, o.h - 6};
        for (int x = fr.x; x < fr.x + fr.w; x += 2) {
            c.fill({x, fr.y, 1, 1}, colors::black);
            c.fill({x, fr.y + fr.h - 1, 1, 1}, colors::black);
        }
        for (int y = fr.y; y < fr.y + fr.h; y += 2) {
            c.fill({fr.x, y, 1, 1}, colors::black);
            c.fill({fr.x + fr.w - 1, y, 1, 1}, colors::black);
        }
    }
}

} // namespace tk
