#include "toolkit/Form.h"

#include "toolkit/Application.h"

namespace tk {

Form::Form(Application& app, std::string name) : Control(std::move(name)), app_(app) {
    formCache_ = this;
    setCursor(Cursor::Arrow);
}

Form::~Form() = default;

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
