#pragma once
// The screen drawn sharp onto a window surface (see toolkit/SharpScaler.h):
// only what changed, straight into the surface where its pixels are laid out
// as ours, else through a frame of the screen's size.
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/SharpScaler.h"
#include "engine/toolkit/Viewport.h"

#include <SDL.h>

#include <vector>

namespace tk::sdl {

class SharpScreen {
  public:
    SharpScreen() = default;
    ~SharpScreen();
    SharpScreen(const SharpScreen&) = delete;
    SharpScreen& operator=(const SharpScreen&) = delete;

    // Draws the painted rectangles of the design-sized canvas (all of it
    // with whole) where the viewport puts the screen on the target, and
    // adds the target's rectangles it changed to changed.
    void draw(const Canvas& canvas, const std::vector<Rect>& painted, bool whole,
              const Viewport& view, SDL_Surface* target, std::vector<SDL_Rect>& changed);

  private:
    SharpScaler scaler_;
    Viewport set_;           // what the scaler is set up for
    std::vector<Pixel> own_; // the screen's pixels where the target's differ
    SDL_Surface* ownSurface_ = nullptr;
};

} // namespace tk::sdl
