/*
 * Scales parts of the canvas to the viewport's size and puts them on a window surface, listing the
 * target rectangles touched. Pixels go straight into the target when its layout and bounds allow,
 * otherwise into a buffer kept between calls and blitted from there. A new viewport size or a new
 * buffer forces a whole redraw.
 */
#include "backends/sdl/SdlSharpScreen.h"

namespace tk::sdl {

namespace {

// The pitch must divide by 4 because draw counts its stride in pixels, not bytes.
bool laidOutAsOurs(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 &&
           f->Bmask == 0xFF && s->pitch % 4 == 0;
}

} // namespace

SharpScreen::~SharpScreen() {
    // SDL does not own the pixels of a surface made from existing memory; own_ frees those itself
    // afterwards.
    if (ownSurface_) SDL_FreeSurface(ownSurface_);
}

void SharpScreen::draw(const Canvas& canvas, const std::vector<Rect>& painted, bool whole,
                       const Viewport& view, SDL_Surface* target, std::vector<SDL_Rect>& changed) {
    if (view.width != set_.width || view.height != set_.height) {
        scaler_.setUp(view.width, view.height, canvas.width(), canvas.height());
        set_ = view;
        whole = true;
    }
    if (scaler_.outWidth() == 0) return;
    // The screen lies wholly inside the target: a fill never passes its edges.
    const bool direct = laidOutAsOurs(target) && view.x >= 0 && view.y >= 0 &&
                        view.x + view.width <= target->w && view.y + view.height <= target->h;
    Pixel* out = nullptr;
    int stride = 0;
    if (direct) {
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
        stride = target->pitch / 4;
        // With a pitch of 3200 the stride is 800, so a view at (10, 20) starts 16010 pixels in.
        out = static_cast<Pixel*>(target->pixels) + std::size_t(view.y) * std::size_t(stride) +
              view.x;
    } else {
        if (!ownSurface_ || ownSurface_->w != view.width || ownSurface_->h != view.height) {
            // The surface points into own_, so it goes before assign can move that memory.
            if (ownSurface_) SDL_FreeSurface(ownSurface_);
            own_.assign(std::size_t(view.width) * std::size_t(view.height), 0);
            ownSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(
                own_.data(), view.width, view.height, 32, view.width * 4, SDL_PIXELFORMAT_ARGB8888);
            if (!ownSurface_) return;
            SDL_SetSurfaceBlendMode(ownSurface_, SDL_BLENDMODE_NONE);
            whole = true;
        }
        out = own_.data();
        stride = view.width;
    }
    auto put = [&](const Rect& part) {
        if (part.empty()) return;
        scaler_.draw(canvas.pixels(), canvas.width(), out, stride, part);
        // The part is relative to the screen's corner, so the view's offset is added.
        // SDL_BlitSurface writes the clipped rectangle back into dst, and that is what changed
        // receives.
        SDL_Rect dst{view.x + part.x, view.y + part.y, part.w, part.h};
        if (!direct) {
            SDL_Rect src{part.x, part.y, part.w, part.h};
            SDL_BlitSurface(ownSurface_, &src, target, &dst);
        }
        changed.push_back(dst);
    };
    if (whole)
        put(Rect{0, 0, view.width, view.height});
    else
        for (const Rect& r : painted) put(scaler_.reach(r));
    if (direct && SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

} // namespace tk::sdl
