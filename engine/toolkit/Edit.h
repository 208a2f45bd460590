#pragma once
#include "engine/toolkit/Control.h"
#include "engine/toolkit/Font.h"

namespace tk {

// A one-line edit field. Typed text arrives as text input in UTF-8; Backspace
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
    // At most this many characters are taken; 0 is no limit.
    std::size_t maxLength = 0;
    // Given each typed character (its UTF-8 bytes), says whether the field takes
    // it; a refused character is left out. None: every character is taken.
    std::function<bool(std::string_view character)> accepts;

  private:
    std::size_t length() const;

    std::string text_;
    TextCache rendered_;
};

} // namespace tk
