#pragma once
#include "engine/toolkit/Control.h"
#include "engine/toolkit/Font.h"

namespace tk {

enum class Bevel { None, Raised, Lowered };

// A rectangle of its own colour that holds other controls.
class Panel : public Control {
  public:
    using Control::Control;
    bool windowed() const override { return true; }
    void paint(PaintContext& pc, const Rect& r) override;

    Color color = colors::face;
    Bevel bevel = Bevel::None;
    std::string caption; // drawn centred
    FontSpec font;
    Color fontColor = colors::text;

  private:
    TextCache captionText_;
};

} // namespace tk
