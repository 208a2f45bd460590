#pragma once
#include "toolkit/Control.h"
#include "toolkit/Keys.h"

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

    // The control that has the keyboard focus, or nullptr for the form.
    Control* focused() const { return focused_; }
    // Gives a visible, enabled, focusable control the focus.
    bool setFocus(Control* c);
    // Hiding or disabling c takes the focus from anything inside it.
    void focusMayBeLost(Control* c);

    void markDirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }

    // Window events; the game's window overrides them.
    virtual void onCreate() {}
    virtual void onShow() {}
    virtual void onActivate() {}
    virtual void onResize() {}
    virtual void onKeyDown(int /*vk*/, ShiftState /*shift*/) {}
    virtual void onClose() {}

    // Closing the form ends the application's loop.
    void close();

private:
    Application& app_;
    Control* focused_ = nullptr;
    bool dirty_ = true;
};

} // namespace tk
