#pragma once
#include "engine/toolkit/Control.h"
#include "engine/toolkit/Font.h"

namespace tk {

enum class Align { Left, Center };

// A line of text. Opaque labels fill their box first; transparent ones draw
// only the letters. With autoSize the width follows the text.
class Label : public Control {
  public:
    using Control::Control;
    void paint(PaintContext& pc, const Rect& r) override;

    const std::string& caption() const { return caption_; }
    void setCaption(std::string_view text);
    const FontSpec& font() const { return font_; }
    void setFont(const FontSpec& f);
    Color fontColor() const { return fontColor_; }
    void setFontColor(Color c);

    bool transparent = true;
    Color color = colors::face; // the box colour when opaque
    bool autoSize = false;
    // With autoSize: sets the width to the text's (the form must be set up).
    void fitWidth();
    Align align = Align::Left;

  private:
    std::string caption_;
    FontSpec font_;
    Color fontColor_ = colors::text;
    // The rendered text, remade only when the caption or font changes.
    Picture rendered_;
    bool renderedValid_ = false;
};

} // namespace tk
