#pragma once
// The Windows window: the form on a window of its own, drawn with GDI, with
// its keys, mouse, cursors and XInput pads. No windows.h here: the
// program's main includes this.
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/KeptScreen.h"
#include "engine/toolkit/Viewport.h"

#include <functional>
#include <string>

namespace tk::win32 {

struct WindowOptions {
    // An ordinary window, framed and resizable, at the design size at first
    // (a whole multiple of it where the monitor's scale setting asks for
    // one and it fits), centred on the monitor; the screen is centred in it
    // on black at the largest whole scale that fits, scaled down where even
    // that does not fit; or where kept.window says. Alt+Enter switches
    // between the two.
    bool windowed = false;
    // The player's screen as it was kept: the choice, which a switch
    // changes (windowed says how this start begins), and where the ordinary
    // window stood (its client area), brought onto the monitors there are.
    KeptScreen kept;
    // Told the player's screen whenever it differs from what was last told
    // (kept at first): after a switch, and as the window closes with where
    // the ordinary window was last.
    std::function<void(const KeptScreen&)> keep;
    // How the screen meets the window or the monitor.
    ScreenFit fit = ScreenFit::Sharp;
    // Who the window's input, frames and waits go to, when not the
    // application itself: one that stands in front of it (a replay being
    // watched), and the clock its deadlines are on. The application still
    // names the window and hosts it.
    WindowEvents* events = nullptr;
    const Clock* clock = nullptr;
};

// Shows the form in a window and runs its loop until the form is closed.
// Unless windowed, the window is borderless and covers the monitor the
// pointer is on. Returns the exit status: 1, with why in whyNot, where no
// window could be opened.
int runWindow(Application& app, Form& form, const WindowOptions& options, std::string& whyNot);

} // namespace tk::win32
