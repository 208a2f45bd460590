#pragma once
// The browser backend: the form on the page's canvas, the page's keys and
// pointer, its timers. The browser's own event loop drives everything, so
// showPage returns at once; onEnd runs once the form has closed.
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/Viewport.h"

#include <functional>

namespace tk::web {

// Shows the form on the canvas with the given element id, centred in the
// page and scaled as fit has it, and starts taking input and firing timers.
// onGesture runs first in every key or click handler (the one place a page
// may start its sound); onEnd runs when the form has closed, after which the
// page takes no more input. Both outlive the page.
void showPage(Application& app, Form& form, const char* canvasId, std::function<void()> onGesture,
              std::function<void()> onEnd, ScreenFit fit = ScreenFit::Sharp);

} // namespace tk::web
