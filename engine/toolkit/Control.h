#pragma once
#include "engine/toolkit/Canvas.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tk {

class Form;
class FontLibrary;

// The pointer shape over a control; Inherit takes the parent's.
enum class Cursor { Inherit, Arrow, Cross, Hand };

struct PaintContext {
    Canvas& canvas;
    FontLibrary& fonts;
};

// A node of the control tree. Positions are relative to the parent and may
// lie outside it; whatever lies outside the parent is not drawn.
class Control {
  public:
    explicit Control(std::string name);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    Control* parent() const { return parent_; }
    // Appends this control to the end of the parent's list.
    void setParent(Control* parent);
    const std::vector<Control*>& children() const { return children_; }

    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    void setBounds(int l, int t, int w, int h);

    bool visible() const { return visible_; }
    void setVisible(bool v);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);

    Cursor cursor() const { return cursor_; }
    void setCursor(Cursor c) { cursor_ = c; }

    // A click with the mouse; controls without a handler still take the click.
    std::function<void()> onClick;

    // Windowed controls (panels, list box, edit field, button) are drawn over
    // every picture and label of the same parent.
    virtual bool windowed() const { return false; }
    virtual bool focusable() const { return false; }
    // Keys and text that reach this control while it has the focus.
    virtual void keyDown(int /*vk*/) {}
    virtual void textInput(std::string_view /*text*/) {}
    // Draws the control's own content; r is its rectangle on the canvas and
    // the canvas is already clipped to it.
    virtual void paint(PaintContext& /*pc*/, const Rect& /*r*/) {}

    // Moves this control to the end of its group in the parent's draw order.
    void bringToFront();
    // Index in the parent's draw order (pictures and labels first).
    int drawIndex() const;
    // The children in draw order (see forEachInDrawOrder).
    std::vector<const Control*> drawOrder() const;

    // Visible, with every ancestor visible.
    bool showing() const;
    bool enabledInTree() const;
    Rect screenRect() const;
    Form* form();
    void invalidate();

  private:
    void invalidateBoth(const Rect& before);
    bool needsDrawing();
    std::string name_;
    Control* parent_ = nullptr;
    std::vector<Control*> children_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    Cursor cursor_ = Cursor::Inherit;

  protected:
    Form* formCache_ = nullptr;
};

enum class DrawWalk {
    BackToFront, // the order of painting
    FrontToBack, // the order of looking a point up: topmost first
};

// Visits the children of parent in the order they are drawn: pictures and
// labels first, then windowed controls, each group in list order; or the
// other way round. A visit that returns a bool ends the walk with false.
template <class Visit>
void forEachInDrawOrder(const Control& parent, Visit&& visit,
                        DrawWalk walk = DrawWalk::BackToFront) {
    const auto& children = parent.children();
    const std::size_t n = children.size();
    const bool backToFront = walk == DrawWalk::BackToFront;
    for (int pass = 0; pass < 2; ++pass) {
        const bool windowedPass = (pass == 1) == backToFront;
        for (std::size_t k = 0; k < n; ++k) {
            Control* c = children[backToFront ? k : n - 1 - k];
            if (c->windowed() != windowedPass) continue;
            if constexpr (std::is_same_v<std::invoke_result_t<Visit&, Control*>, bool>) {
                if (!visit(c)) return;
            } else {
                visit(c);
            }
        }
    }
}

} // namespace tk
