/*
 * Holds rows of text and paints them from the top down, with a cached rendering for each row
 * index.
 */
#include "engine/toolkit/ListBox.h"

namespace tk {

void ListBox::setItem(std::size_t i, std::string_view text) {
    // Writing past the end fills the gap with empty rows, which paint() skips.
    if (i >= items_.size()) items_.resize(i + 1);
    if (items_[i] == text) return;
    items_[i].assign(text);
    invalidate();
}

void ListBox::setItems(std::vector<std::string> items) {
    items_ = std::move(items);
    invalidate();
}

void ListBox::paint(PaintContext& pc, const Rect& r) {
    pc.canvas.fill(r, color);
    Color c = enabledInTree() ? fontColor : disabledFontColor;
    // The cache only grows; entries beyond a shortened list stay unused.
    if (rows_.size() < items_.size()) rows_.resize(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        int y = r.y + int(i) * rowHeight;
        if (y >= r.y + r.h) break;
        if (items_[i].empty()) continue;
        const Picture& t = rows_[i].get(pc.fonts, font, items_[i]);
        pc.canvas.drawMask(t, r.x + 2, y + (rowHeight - t.height()) / 2, c);
    }
}

} // namespace tk
