#pragma once
#include "engine/toolkit/Control.h"
#include "engine/toolkit/Font.h"

#include <array>

namespace tk {

// A list of text rows. A disabled list takes no input and shows its rows
// in the disabled colour.
class ListBox : public Control {
  public:
    using Control::Control;
    bool windowed() const override { return true; }
    void paint(PaintContext& pc, const Rect& r) override;

    std::vector<std::string>& items() { return items_; }
    const std::vector<std::string>& items() const { return items_; }
    void setItem(std::size_t i, std::string_view text);
    void setItems(std::vector<std::string> items);

    Color color = colors::white;
    Color fontColor = colors::text;
    Color disabledFontColor = colors::grayText;
    FontSpec font;
    int rowHeight = 16;

  private:
    std::vector<std::string> items_;
    std::vector<TextCache> rows_;
};

} // namespace tk
