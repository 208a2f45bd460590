#pragma once
#include "engine/toolkit/Control.h"
#include "engine/toolkit/Keys.h"
#include "engine/toolkit/Pads.h"

namespace tk {

class Application;
class FontLibrary;

enum class WindowState { Normal, Maximized };

// The window. Its width and height are the window's client size; the
// backend tells it when that changes.
class Form : public Control {
  public:
    Form(Application& app, std::string name);
    ~Form() override;

    Application& app() { return app_; }
    FontLibrary* fonts();
    void paint(PaintContext& pc, const Rect& r) override;

    std::string caption;
    Color color = colors::black;
    // With key preview on, the form's key handler sees every key first,
    // and the key still goes on to the focused control.
    bool keyPreview = false;
    WindowState windowState = WindowState::Normal;
    Picture icon;
    // The size the form's contents are laid out for: a backend scales it up
    // by whole numbers where the output is large enough.
    int designWidth = 0, designHeight = 0;

    // The control that has the keyboard focus, or nullptr for the form.
    Control* focused() const { return focused_; }
    // Gives a visible, enabled, focusable control the focus.
    bool setFocus(Control* c);
    // Hiding or disabling c takes the focus from anything inside it.
    void focusMayBeLost(Control* c);

    // What must be drawn again: the whole window, or a few rectangles.
    void markDirty() { fullDirty_ = true; }
    void addDirty(const Rect& r);
    bool dirty() const { return fullDirty_ || !dirtyRects_.empty(); }
    bool fullyDirty() const { return fullDirty_; }
    // Nothing more can be added: all is to be drawn, or all that controls
    // cover.
    bool dirtSaturated() const { return fullDirty_ || saturated_; }
    const std::vector<Rect>& dirtyRects() const { return dirtyRects_; }
    void clearDirty() {
        fullDirty_ = false;
        merged_ = false;
        saturated_ = false;
        dirtyRects_.clear();
    }

    // Window events; the game's window overrides them.
    virtual void onCreate() {}
    virtual void onShow() {}
    virtual void onActivate() {}
    virtual void onResize() {}
    virtual void onKeyDown(int /*vk*/, ShiftState /*shift*/) {}
    virtual void onClose() {}
    // The number of gamepads plugged in has changed (none at start).
    virtual void onPadsChanged(int /*count*/) {}
    // A pad's device events; a form that plays with pads gives them meaning.
    virtual void onPadPlugged(PadId /*pad*/) {}
    virtual void onPadUnplugged(PadId /*pad*/) {}
    virtual void onPadButton(PadId /*pad*/, PadButton /*button*/, bool /*down*/) {}
    virtual void onPadAxis(PadId /*pad*/, PadAxis /*axis*/, int /*value*/) {}

    // A key the form takes even with Ctrl, Alt or Meta held, where the host
    // (the browser) would take it as its own shortcut.
    virtual bool ownsShortcutKey(int /*vk*/) const { return false; }

    // Closing the form ends the application's loop.
    void close();

  private:
    Application& app_;
    Control* focused_ = nullptr;
    bool fullDirty_ = true;
    bool merged_ = false;
    bool saturated_ = false;
    Rect covered_; // what the form's controls cover, taken when merging
    std::vector<Rect> dirtyRects_;
};

} // namespace tk
