#include "engine/toolkit/Control.h"

#include "engine/toolkit/Form.h"

#include <algorithm>

namespace tk {

Control::Control(std::string name) : name_(std::move(name)) {}

Control::~Control() {
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    for (Control* c : children_) c->parent_ = nullptr;
}

void Control::setParent(Control* parent) {
    if (parent_) {
        invalidate();
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    parent_ = parent;
    formCache_ = nullptr;
    if (parent_) parent_->children_.push_back(this);
    invalidate();
}

Form* Control::form() {
    if (!formCache_) {
        Control* c = this;
        while (c->parent_) c = c->parent_;
        formCache_ = dynamic_cast<Form*>(c);
    }
    return formCache_;
}

void Control::invalidateBoth(const Rect& before) {
    // Where it was and where it is, as one rectangle: a step of one cell
    // makes one small rectangle instead of two.
    if (Form* f = form()) f->addDirty(before.unite(screenRect()));
}

bool Control::needsDrawing() {
    Form* f = form();
    return f && !f->dirtSaturated() && showing();
}

void Control::invalidate() {
    // Only what can be seen needs drawing again.
    if (needsDrawing()) form()->addDirty(screenRect());
}

void Control::setLeft(int v) {
    if (v == left_) return;
    if (!needsDrawing()) { // unseen, or all is to be drawn anyway
        left_ = v;
        return;
    }
    const Rect before = screenRect();
    left_ = v;
    invalidateBoth(before);
}
void Control::setTop(int v) {
    if (v == top_) return;
    if (!needsDrawing()) { // unseen, or all is to be drawn anyway
        top_ = v;
        return;
    }
    const Rect before = screenRect();
    top_ = v;
    invalidateBoth(before);
}
void Control::setWidth(int v) {
    if (v == width_) return;
    if (!needsDrawing()) { // unseen, or all is to be drawn anyway
        width_ = v;
        return;
    }
    const Rect before = screenRect();
    width_ = v;
    invalidateBoth(before);
}
void Control::setHeight(int v) {
    if (v == height_) return;
    if (!needsDrawing()) { // unseen, or all is to be drawn anyway
        height_ = v;
        return;
    }
    const Rect before = screenRect();
    height_ = v;
    invalidateBoth(before);
}
void Control::setBounds(int l, int t, int w, int h) {
    setLeft(l);
    setTop(t);
    setWidth(w);
    setHeight(h);
}

void Control::setVisible(bool v) {
    if (v == visible_) return;
    if (!v) invalidate();
    visible_ = v;
    if (v) invalidate();
    // Hiding a control takes the keyboard focus from anything inside it.
    if (!v)
        if (Form* f = form()) f->focusMayBeLost(this);
}

void Control::setEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    invalidate();
    if (!v)
        if (Form* f = form()) f->focusMayBeLost(this);
}

std::vector<const Control*> Control::drawOrder() const {
    std::vector<const Control*> out;
    out.reserve(children_.size());
    forEachInDrawOrder(*this, [&](const Control* c) { out.push_back(c); });
    return out;
}

int Control::drawIndex() const {
    if (!parent_) return 0;
    int index = 0;
    forEachInDrawOrder(*parent_, [&](const Control* c) {
        if (c == this) return false;
        ++index;
        return true;
    });
    return index;
}

void Control::bringToFront() {
    if (!parent_) return;
    auto& s = parent_->children_;
    auto it = std::find(s.begin(), s.end(), this);
    if (it == s.end() || it + 1 == s.end()) return;
    // A rotate keeps the other controls' order and needs no allocation.
    std::rotate(it, it + 1, s.end());
    invalidate();
}

bool Control::showing() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

bool Control::enabledInTree() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

Rect Control::screenRect() const {
    int x = left_, y = top_;
    for (const Control* c = parent_; c && c->parent_; c = c->parent_) {
        x += c->left_;
        y += c->top_;
    }
    return {x, y, width_, height_};
}

} // namespace tk
