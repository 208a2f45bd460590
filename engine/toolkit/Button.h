#pragma once
#include "engine/toolkit/Control.h"
#include "engine/toolkit/Font.h"

namespace tk {

// A push button: a click, or Enter or Space while it has the focus, calls
// onClick.
class Button : public Control {
  public:
    using Control::Control;
    bool windowed() const override { return true; }
    bool focusable() const override { return true; }
    void keyDown(int vk) override;
    void paint(PaintContext& pc, const Rect& r) override;

    std::string caption;
    FontSpec font;

  private:
    TextCache captionText_;
};

} // namespace tk
