#pragma once
// The browser backend: the form on the page's canvas, the page's keys and
// pointer, its timers. The browser's own event loop drives everything, so
// showPage returns at once; onEnd runs once the form has closed.
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Clock.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/HostWindow.h"
#include "engine/toolkit/Viewport.h"

#include <functional>

namespace tk::web {

struct PageOptions {
    // How the screen meets the page: by default sharp where a whole scale
    // would leave much of it unused.
    ScreenFit fit = ScreenFit::Sharp;
    // Who the page's input, frames and waits go to, when not the application
    // itself: one that stands in front of it, and the clock its deadlines
    // are on. The application still hosts the form, as in the desktop's
    // window.
    WindowEvents* events = nullptr;
    const Clock* clock = nullptr;
};

// The page as the program holds it once shown.
class Page {
  public:
    // Puts another application's form on the canvas in front of the page's
    // own, started there, with its input, frames and waits going as options
    // have them, until it ends (terminated). Then the page's own form comes
    // back as it stood, and onBack runs: what stood in front may go then.
    // While it stands, the page's own application hears nothing and its
    // timers wait. The fit stays the page's.
    virtual void showInFront(Application& app, const PageOptions& options,
                             std::function<void()> onBack) = 0;
    virtual bool showingInFront() const = 0;

  protected:
    ~Page() = default;
};

// Shows the form on the canvas with the given element id, centred in the
// page and scaled as options.fit has it, and starts taking input and firing
// timers. onGesture runs first in every key or click handler (the one place
// a page may start its sound); onEnd runs when the form has closed, after
// which the page takes no more input. Both outlive the page.
Page& showPage(Application& app, Form& form, const char* canvasId, std::function<void()> onGesture,
               std::function<void()> onEnd, const PageOptions& options = {});

} // namespace tk::web
