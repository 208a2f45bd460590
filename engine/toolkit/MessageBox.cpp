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

// How many bytes of word fit in width: the most, at least one, and where
// that falls inside a path, after its last '/' that fits.
std::size_t fittingPart(FontLibrary& fonts, std::string_view word, int width) {
    std::size_t lo = 1, hi = word.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fonts.measure(FontSpec{}, word.substr(0, mid)).width <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    const std::size_t slash = word.substr(0, lo).rfind('/');
    return slash != std::string_view::npos && slash > 0 && slash + 1 < lo ? slash + 1 : lo;
}

// One line of a message as the lines it takes at most width wide: words
// go on a line while they fit, a word wider than a line is split.
void wrapLine(FontLibrary& fonts, std::string_view line, int width, std::vector<std::string>& out) {
    std::string current;
    bool started = false;
    auto fits = [&](std::string_view text) {
        return fonts.measure(FontSpec{}, text).width <= width;
    };
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        std::string_view word = line.substr(0, space);
        line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        std::string joined = started ? current + ' ' + std::string(word) : std::string(word);
        if (fits(joined)) {
            current = std::move(joined);
            started = true;
            continue;
        }
        if (started) out.push_back(std::move(current));
        current.clear();
        started = false;
        while (!word.empty() && !fits(word)) {
            const std::size_t n = fittingPart(fonts, word, width);
            out.emplace_back(word.substr(0, n));
            word.remove_prefix(n);
        }
        current = std::string(word);
        started = true;
    }
    out.push_back(std::move(current));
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
    linesFor_ = -1;
}

bool MessageBox::replace(const std::string& was, std::string now) {
    for (auto m = messages_.rbegin(); m != messages_.rend(); ++m) {
        if (*m != was) continue;
        log_.push_back(now);
        *m = std::move(now);
        changed_ = true;
        linesFor_ = -1;
        return true;
    }
    return false;
}

void MessageBox::dismiss() {
    if (!messages_.empty()) messages_.pop_front();
    setVisible(!messages_.empty());
    changed_ = true;
    linesFor_ = -1;
}

void MessageBox::place(int formW, int formH) {
    // No narrower than a plain box and never wider than the form leaves room
    // for; the text keeps 24 pixels on either side.
    const int widest = std::max(240, formW - 20);
    if (linesFor_ != formW) {
        lines_.clear();
        if (!messages_.empty())
            for (std::string_view line : messageLines(messages_.front()))
                wrapLine(fonts_, line, widest - 48, lines_);
        linesFor_ = formW;
    }
    int tw = 0;
    for (const std::string& line : lines_)
        tw = std::max(tw, fonts_.measure(FontSpec{}, line).width);
    const int w = std::clamp(tw + 48, 240, widest);
    const int lineCount = std::max(1, static_cast<int>(lines_.size()));
    // So many lines that the form cannot hold them all: the box fills the
    // form's height and the last lines are not seen.
    const int h = std::min(110 + (lineCount - 1) * fonts_.measure(FontSpec{}, "").height,
                           std::max(110, formH - 20));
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
    for (const std::string& line : lines_) {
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
