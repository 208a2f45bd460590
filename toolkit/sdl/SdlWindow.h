#pragma once
#include "toolkit/Application.h"
#include "toolkit/Form.h"

namespace tk::sdl {

// Shows the form in a real window and runs the event loop until the form
// is closed. The window is borderless and created at the display's bounds,
// which covers the screen also where no window manager runs. Returns the
// process exit status.
int runWindow(Application& app, Form& form);

// The largest whole pixel scale at which the form's design size fits twice in
// both directions, else 1.
int pixelScaleFor(int screenW, int screenH, int designW, int designH);

} // namespace tk::sdl
