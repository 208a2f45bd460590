#include "engine/toolkit/MessageBox.h"

#include "engine/toolkit/Font.h"
#include "engine/toolkit/Keys.h"

#include <algorithm>
#include <string_view>

namespace tk {

namespace {

// A message is one line of text or several, split at line ends.
std::vector<std::string_view> messageLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

// The OK button: centred at the foot of the box.
Rect buttonOf(const Rect& box) {
    return {box.x + (box.w - 75) / 2, box.y + box.h - 36, 75, 25};
}

} // namespace

MessageBox::MessageBox(FontLibrary& fonts, const std::string& title)
    : Control("MessageBox"), fonts_(fonts), title_(title) {
    hide();
}

void MessageBox::add(std::string text) {
    log_.push_back(text);
    messages_.push_back(std::move(text));
    show();
    changed_ = true;
}

void MessageBox::dismiss() {
    if (!messages_.empty()) messages_.pop_front();
    setVisible(!messages_.empty());
    changed_ = true;
}

void MessageBox::place(int formW, int formH) {
    std::string_view text = messages_.empty() ? std::string_view() : messages_.front();
    int tw = 0;
    const auto lines = messageLines(text);
    for (std::string_view line : lines) tw = std::max(tw, fonts_.measure(FontSpec{}, line).width);
    // As wide as the longest line needs, but no narrower than a plain box and
    // never wider than the form leaves room for.
    const int w = std::clamp(tw + 48, 240, std::max(240, formW - 20));
    const int h =
        110 + (static_cast<int>(lines.size()) - 1) * fonts_.measure(FontSpec{}, "").height;
    setBounds((formW - w) / 2, (formH - h) / 2, w, h);
}

Rect MessageBox::buttonRect() const {
    return buttonOf({left(), top(), width(), height()});
}

void MessageBox::keyDown(int vk) {
    if (vk == vk::Return || vk == vk::Space || vk == vk::Escape) dismiss();
}

void MessageBox::mouseUp(int x, int y) {
    if (buttonRect().contains(x, y)) dismiss();
}

void MessageBox::paint(PaintContext& pc, const Rect& b) {
    if (messages_.empty()) return;
    Canvas& c = pc.canvas;
    c.setClip({0, 0, c.width(), c.height()});
    c.fill(b, colors::face);
    c.bevel(b, true);
    Rect titleBar{b.x + 2, b.y + 2, b.w - 4, 18};
    c.fill(titleBar, Color{0, 0, 128});
    FontSpec bold{Face::Sans, 11, true, false};
    c.drawMask(fonts_.render(bold, title_.empty() ? "Error" : title_), titleBar.x + 4,
               titleBar.y + 2, colors::white);
    Rect textArea{b.x + 8, b.y + 24, b.w - 16, b.h - 64};
    c.setClip(textArea);
    const int lineHeight = fonts_.measure(FontSpec{}, "").height;
    int y = b.y + 40;
    for (std::string_view line : messageLines(messages_.front())) {
        Picture t = fonts_.render(FontSpec{}, line);
        c.drawMask(t, b.x + (b.w - t.width()) / 2, y, colors::text);
        y += lineHeight;
    }
    c.setClip({0, 0, c.width(), c.height()});
    const Rect btn = buttonOf(b);
    c.fill(btn, colors::face);
    c.hline(btn.x, btn.y, btn.w, colors::black);
    c.hline(btn.x, btn.y + btn.h - 1, btn.w, colors::black);
    c.vline(btn.x, btn.y, btn.h, colors::black);
    c.vline(btn.x + btn.w - 1, btn.y, btn.h, colors::black);
    c.bevel({btn.x + 1, btn.y + 1, btn.w - 2, btn.h - 2}, true);
    Picture ok = fonts_.render(FontSpec{}, "OK");
    c.drawMask(ok, btn.x + (btn.w - ok.width()) / 2, btn.y + (btn.h - ok.height()) / 2,
               colors::text);
}

} // namespace tk
