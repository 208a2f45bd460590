#pragma once
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/KeptScreen.h"
#include "engine/toolkit/Viewport.h"

#include <functional>
#include <string>
#include <vector>

namespace tk::sdl {

struct WindowOptions {
    // An ordinary window, decorated and resizable, at the design size at
    // first, or where kept.window says; the screen is centred in it on black
    // at the largest whole scale that fits, scaled down where even that does
    // not fit. Alt+Enter and F11 switch between the two.
    bool windowed = false;
    // The player's screen as it was kept: the choice, which a switch
    // changes (windowed says how this start begins), and where the ordinary
    // window stood, brought onto the displays there are now.
    KeptScreen kept;
    // Told the player's screen whenever it differs from what was last told
    // (kept at first): after a switch, and as the window closes with where
    // the ordinary window was last.
    std::function<void(const KeptScreen&)> keep;
    // How the screen meets the window or the display: by default sharp
    // where a whole scale would leave much of it unused (1920 x 1080).
    ScreenFit fit = ScreenFit::Sharp;
    // Who the window's input, frames and waits go to, when not the
    // application itself: one that stands in front of it, and the clock its
    // deadlines are on. The application still names the window and hosts it.
    WindowEvents* events = nullptr;
    const Clock* clock = nullptr;
};

// The display, started before anything else so that a program that cannot
// show its window ends with one line and nothing else tried. Where no display
// answers SDL falls back to drivers that show nothing (offscreen, dummy):
// those count as no display unless SDL_VIDEODRIVER names them.
class Display {
  public:
    // Says why on standard error when there is no display.
    explicit Display(const std::string& programName);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

// Shows the form in a real window and runs the event loop until the form
// is closed. Unless windowed, the window is borderless and created at the
// display's bounds, which covers the screen also where no window manager
// runs. Returns the process exit status.
int runWindow(Application& app, Form& form, const WindowOptions& options = {});

// Of SDL's video drivers, in its order, those it may try when SDL_VIDEODRIVER
// names none: not the ones that show nothing (offscreen, dummy), and not
// Wayland where it cannot be reached (no WAYLAND_DISPLAY, WAYLAND_SOCKET or
// XDG_RUNTIME_DIR), where its library only prints an error.
std::vector<std::string> driversThatShow(const std::vector<std::string>& available,
                                         bool waylandReachable);

} // namespace tk::sdl
