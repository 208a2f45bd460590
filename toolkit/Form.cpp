/*
 * Keeps the window's keyboard focus and the list of areas to repaint. Application::renderChanges
 * paints those areas one by one, and a change of focus marks the form dirty.
 */
#include "toolkit/Form.h"

#include "toolkit/Application.h"

#include <algorithm>

namespace tk {

Form::Form(Application& app, std::string name) : Control(std::move(name)), app_(app) {
    formCache_ = this;
    setCursor(Cursor::Arrow);
}

Form::~Form() = default;

void Form::addDirty(const Rect& r0) {
    if (fullDirty_) return;
    Rect r = r0.intersect({0, 0, width(), height()});
    if (r.empty()) return;
    for (Rect& d : dirtyRects_) {
        Rect both = d.intersect(r);
        if (both == r) return; // already covered
    }
    // Few rectangles are cheap to draw; many are merged into one.
    constexpr std::size_t kMost = 24;
    if (dirtyRects_.size() < kMost) {
        if (dirtyRects_.capacity() < kMost) dirtyRects_.reserve(kMost);
        dirtyRects_.push_back(r);
        return;
    }
    // Grows u to enclose every rectangle: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15).
    Rect u = r;
    for (const Rect& d : dirtyRects_) {
        int x0 = std::min(u.x, d.x), y0 = std::min(u.y, d.y);
        int x1 = std::max(u.x + u.w, d.x + d.w), y1 = std::max(u.y + u.h, d.y + d.h);
        u = {x0, y0, x1 - x0, y1 - y0};
    }
    dirtyRects_.clear();
    dirtyRects_.push_back(u);
}

FontLibrary* Form::fonts() { return &app_.fonts(); }

void Form::paint(PaintContext& pc, const Rect& r) { pc.canvas.fill(r, color); }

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
    // Walks up from the focused control, so c is found whether it has the focus itself or contains
    // the control that does.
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
