#pragma once
// The form's frame on the window with GDI: where the viewport puts the
// screen, at a whole scale (each design pixel a block), scaled down, or
// drawn sharp; only the rectangles that changed, and after a resize or an
// expose the black margins and the whole screen.
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/SharpScaler.h"
#include "engine/toolkit/Viewport.h"

#include <windows.h>

#include <vector>

namespace tk::win32 {

// How the frame meets the window's client area.
struct Placement {
    int clientWidth = 0, clientHeight = 0;
    // The design-sized form placed by view (an ordinary window, or a sharp
    // fill); otherwise the form takes the client's size at scale and
    // centres its screen itself.
    bool placed = false;
    Viewport view;
    int scale = 1;
};

class GdiScreen {
  public:
    void place(const Placement& p) { placement_ = p; }
    const Placement& placement() const { return placement_; }

    // Puts the painted rectangles of the canvas, the form's last frame, on
    // the window's device context; with whole, the margins and all of it.
    void draw(HDC dc, const Canvas& canvas, const std::vector<Rect>& painted, bool whole);

  private:
    // Where the screen lies in the client area.
    Rect screenRect(const Canvas& canvas) const;
    void fillMargins(HDC dc, const Rect& screen) const;
    void drawSharp(HDC dc, const Canvas& canvas, const std::vector<Rect>& painted, bool whole);

    Placement placement_;
    SharpScaler scaler_;
    int sharpWidth_ = 0, sharpHeight_ = 0; // what the scaler is set up for
    std::vector<Pixel> sharp_;             // the screen drawn sharp, at its output size
};

} // namespace tk::win32
