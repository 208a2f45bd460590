#pragma once
// The seam between the application and the platform's window: what a window
// backend (the desktop's SDL window, the page, the headless game of the tests)
// must do for the game to run on it.
//
// Events in. The backend turns the platform's input into calls on the
// application, one event at a time, on the game's one thread, in form pixels:
//   keyDown(vk, shift)     every key press (and repeat) as a key code of
//                          engine/toolkit/Keys.h, with the shift state of the
//                          event itself; 0 never reaches it
//   textInput(utf8)        what a key types, after its keyDown
//   mouseDown / mouseUp    the left button, mapped back through the viewport;
//                          a press outside the screen is not passed on, a
//                          release always is
//   resize(w, h)           the client size in form pixels, whenever it changes
//   activate()             the window has the keyboard focus again
//   closeRequested()       the player closes the window
//   padPlugged(id), padUnplugged(id), padButton(id, button, down),
//   padAxis(id, axis, value)
//                          gamepads as device events (engine/toolkit/Pads.h);
//                          what a button means is the game's business
//   padsChanged(count)     how many pads are open, whenever that changes
//
// Frames out. While needsRedraw(), the backend calls renderChanges(canvas) on
// a canvas that still holds the last frame and puts the rectangles it returns
// on the screen, scaled by the viewport (engine/toolkit/Viewport.h) from the
// form's designWidth x designHeight. It does so before it sleeps, and at once
// whenever the application asks through HostWindow::present().
//
// Cursors. On pointer motion it shows cursorAt(x, y): Arrow, Cross or Hand.
//
// The wait. It sleeps until input arrives or nextDeadline() (the clock's
// milliseconds) has come, then calls fireDueTimers(); the loop ends once
// terminated() is true.
//
// Start. The window is made hidden with the application's title and the form's
// icon, then start(showWindow) runs the form's create, show, size and activate;
// showWindow makes the window visible and returns its client size.
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Control.h"
#include "engine/toolkit/Keys.h"
#include "engine/toolkit/Pads.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tk {

// A window's client area, in form pixels.
struct Size {
    int width = 0, height = 0;
};

// What the backend calls: the application as its window sees it.
class WindowEvents {
  public:
    virtual void start(const std::function<Size()>& showWindow) = 0;

    virtual void keyDown(int vk, ShiftState shift) = 0;
    virtual void textInput(std::string_view text) = 0;
    virtual void mouseDown(int x, int y) = 0;
    virtual void mouseUp(int x, int y) = 0;
    virtual void resize(int w, int h) = 0;
    virtual void activate() = 0;
    virtual void closeRequested() = 0;
    virtual void padPlugged(PadId pad) = 0;
    virtual void padUnplugged(PadId pad) = 0;
    virtual void padButton(PadId pad, PadButton button, bool down) = 0;
    virtual void padAxis(PadId pad, PadAxis axis, int value) = 0;
    virtual void padsChanged(int count) = 0;

    virtual Cursor cursorAt(int x, int y) const = 0;
    virtual bool needsRedraw() const = 0;
    virtual const std::vector<Rect>& renderChanges(Canvas& canvas) = 0;
    virtual std::optional<std::int64_t> nextDeadline() const = 0;
    virtual void fireDueTimers() = 0;
    virtual bool terminated() const = 0;

  protected:
    ~WindowEvents() = default;
};

// What the backend gives: a handler that must be seen before it goes on (the
// high-score list before its file is written) has the frame shown at once.
class HostWindow {
  public:
    // Puts what changed on the screen now, as the loop does before it sleeps.
    virtual void present() = 0;

  protected:
    ~HostWindow() = default;
};

} // namespace tk
