/*
 * Holds one line of UTF-8 text that changes only at its end: Backspace in keyDown cuts the last
 * character and textInput appends. Changes to text_ call invalidate, and paint then draws the text
 * through the rendered_ cache. Both edits work in whole characters, found by their continuation
 * bytes, so text_ is never cut inside one.
 */
#include "engine/toolkit/Edit.h"

#include "engine/toolkit/Form.h"
#include "engine/toolkit/Keys.h"

#include <algorithm>

namespace tk {

namespace {

// UTF-8 bytes after a character's first have the top bits 10: in C3 A9 the second gives A9 & C0 =
// 80.
bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void Edit::setText(std::string_view t) {
    if (t == text_) return;
    text_.assign(t);
    invalidate();
}

void Edit::keyDown(int vk) {
    if (onKeyDown) onKeyDown(vk);
    // The handler may have disabled or emptied the field.
    if (vk == vk::Back && enabledInTree() && !text_.empty()) {
        // For 61 C3 A9, n goes from 2 back to 1, so both bytes of the last character go and 61
        // stays.
        std::size_t n = text_.size() - 1;
        while (n > 0 && continuationByte(text_[n])) --n; // one whole character
        text_.resize(n);
        invalidate();
    }
}

std::size_t Edit::length() const {
    std::size_t n = 0;
    for (char c : text_) n += continuationByte(c) ? 0 : 1;
    return n;
}

void Edit::textInput(std::string_view t) {
    if (!enabledInTree()) return;
    // One control byte drops the whole call, before anything is appended.
    for (unsigned char ch : t)
        if (ch < 0x20 || ch == 0x7F) return; // control characters are keys, not text
    // Counted in characters. setText doesn't apply maxLength, so the min keeps the unsigned
    // difference from wrapping: limit 8 with 10 present gives 0. Without a limit, the byte count
    // is always enough.
    std::size_t room = maxLength == 0 ? t.size() : maxLength - std::min(maxLength, length());
    const std::size_t before = text_.size();
    while (!t.empty() && room > 0) {
        std::size_t n = 1;
        while (n < t.size() && continuationByte(t[n])) ++n;
        const std::string_view character = t.substr(0, n);
        if (!accepts || accepts(character)) {
            text_.append(character);
            --room;
        }
        t.remove_prefix(n);
    }
    if (text_.size() != before) invalidate();
}

void Edit::paint(PaintContext& pc, const Rect& r) {
    bool on = enabledInTree();
    pc.canvas.fill(r, on ? colors::white : colors::face);
    // The classic sunken two-pixel edge.
    pc.canvas.hline(r.x, r.y, r.w, colors::faceShadow);
    pc.canvas.vline(r.x, r.y, r.h, colors::faceShadow);
    pc.canvas.hline(r.x + 1, r.y + 1, r.w - 2, colors::faceDark);
    pc.canvas.vline(r.x + 1, r.y + 1, r.h - 2, colors::faceDark);
    pc.canvas.hline(r.x, r.y + r.h - 1, r.w, colors::faceLight);
    pc.canvas.vline(r.x + r.w - 1, r.y, r.h, colors::faceLight);
    Rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    Rect saved = pc.canvas.clip();
    pc.canvas.setClip(saved.intersect(inner));
    const Picture& t = rendered_.get(pc.fonts, font, text_);
    // An empty text has no picture, so the caret takes its height from the font's line.
    int th = t.empty() ? pc.fonts.measure(font, "").height : t.height();
    int ty = inner.y + (inner.h - th) / 2;
    // Keep the end of a long name in view, where the caret is.
    int tx = inner.x + 1;
    // The three pixels kept free leave room for the caret, one pixel past the text.
    if (t.width() > inner.w - 3) tx = inner.x + inner.w - 3 - t.width();
    pc.canvas.drawMask(t, tx, ty, on ? colors::text : colors::grayText);
    Form* f = form();
    if (f && f->focused() == this) pc.canvas.vline(tx + t.width() + 1, ty, th, colors::text);
    pc.canvas.setClip(saved);
}

} // namespace tk
