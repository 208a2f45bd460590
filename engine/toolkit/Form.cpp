#include "engine/toolkit/Form.h"

#include "engine/toolkit/Application.h"

#include <algorithm>
#include <cstdint>

namespace tk {

Form::Form(Application& app, std::string name) : Control(std::move(name)), app_(app) {
    formCache_ = this;
    setCursor(Cursor::Arrow);
}

Form::~Form() = default;

void Form::addDirty(const Rect& r0) {
    if (fullDirty_ || saturated_) return;
    const Rect r = r0.intersect({0, 0, width(), height()});
    if (r.empty()) return;
    // A few rectangles are kept apart; past that everything is merged into
    // one, and each later change only widens it.
    constexpr std::size_t kMost = 8;
    if (merged_) {
        Rect& u = dirtyRects_[0];
        u = u.unite(r);
        // Past half of what the controls cover, drawing all of that costs
        // no more, and later changes need no bookkeeping at all.
        if (2 * std::int64_t(u.w) * u.h >= std::int64_t(covered_.w) * covered_.h) {
            u = u.unite(covered_);
            saturated_ = true;
        }
        return;
    }
    for (const Rect& d : dirtyRects_)
        if (d.covers(r)) return;
    if (dirtyRects_.size() < kMost) {
        if (dirtyRects_.capacity() < kMost) dirtyRects_.reserve(kMost);
        dirtyRects_.push_back(r);
        return;
    }
    Rect u = r;
    for (const Rect& d : dirtyRects_) u = u.unite(d);
    dirtyRects_.clear();
    dirtyRects_.push_back(u);
    merged_ = true;
    covered_ = {};
    for (const Control* c : children())
        if (c->visible())
            covered_ = covered_.unite(Rect{c->left(), c->top(), c->width(), c->height()});
    covered_ = covered_.intersect({0, 0, width(), height()});
}

FontLibrary* Form::fonts() {
    return &app_.fonts();
}

void Form::paint(PaintContext& pc, const Rect& r) {
    pc.canvas.fill(r, color);
}

bool Form::setFocus(Control* c) {
    if (!c || !c->focusable() || !c->showing() || !c->enabledInTree() || c->form() != this)
        return false;
    if (focused_ != c) {
        focused_ = c;
        markDirty();
    }
    return true;
}

void Form::focusMayBeLost(Control* c) {
    for (Control* p = focused_; p; p = p->parent())
        if (p == c) {
            focused_ = nullptr;
            markDirty();
            return;
        }
}

void Form::close() {
    onClose();
    app_.terminate();
}

} // namespace tk
