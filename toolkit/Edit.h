#pragma once
#include "toolkit/Control.h"
#include "toolkit/Font.h"

namespace tk {

// A one-line edit field. Typed text arrives as text input; Backspace
// removes the last character. onKeyDown sees every key before the field.
class Edit : public Control {
  public:
    using Control::Control;
    bool windowed() const override { return true; }
    bool focusable() const override { return true; }
    void keyDown(int vk) override;
    void textInput(std::string_view text) override;
    void paint(PaintContext& pc, const Rect& r) override;

    const std::string& text() const { return text_; }
    void setText(std::string_view t);
    std::function<void(int vk)> onKeyDown;
    FontSpec font;

  private:
    std::string text_;
    TextCache rendered_;
};

} // namespace tk
