/*
 * Keeps a label's rendered text in step with its caption and font, rendering it at the next paint
 * rather than in the setters.
 */
#include "engine/toolkit/Label.h"

#include "engine/toolkit/Form.h"

namespace tk {

void Label::setCaption(std::string_view text) {
    if (text == caption_) return;
    caption_.assign(text);
    renderedValid_ = false;
    fitWidth();
    invalidate();
}

void Label::fitWidth() {
    if (!autoSize) return;
    // Without a form or its fonts the width stays as it was.
    if (Form* f = form())
        if (FontLibrary* fonts = f->fonts()) setWidth(fonts->measure(font_, caption_).width);
}

void Label::setFont(const FontSpec& f) {
    if (f == font_) return;
    font_ = f;
    renderedValid_ = false;
    fitWidth();
    invalidate();
}

void Label::setFontColor(Color c) {
    if (c == fontColor_) return;
    fontColor_ = c;
    // The rendered mask stays valid, as the colour is only applied in paint().
    invalidate();
}

void Label::paint(PaintContext& pc, const Rect& r0) {
    if (!renderedValid_) {
        rendered_ = pc.fonts.render(font_, caption_);
        renderedValid_ = true;
    }
    Rect r = r0;
    if (!transparent) pc.canvas.fill(r, color);
    int x = r.x;
    // A 40-pixel text in a 100-pixel box starts 30 in.
    if (align == Align::Center) x = r.x + (r.w - rendered_.width()) / 2;
    pc.canvas.drawMask(rendered_, x, r.y, fontColor_);
}

} // namespace tk
