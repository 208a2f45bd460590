#include "toolkit/sdl/SdlWindow.h"

#include "toolkit/sdl/SdlKeys.h"
#include "toolkit/sdl/SdlPads.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if VINDLE_HAVE_X11
#include <X11/Xlib.h>
#include <poll.h>
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tk::sdl {

int pixelScaleFor(int screenW, int screenH, int designW, int designH) {
    if (designW <= 0 || designH <= 0) return 1;
    int n = std::min(screenW / designW, screenH / designH);
    return n >= 2 ? n : 1;
}

namespace {

// Under Wayland the compositor places every window: a window at the
// display's bounds is not put there, so the game asks to be full-screen.
bool onWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "wayland") == 0;
}

class Window {
  public:
    Window(Application& app, Form& form) : app_(app), form_(form) {}
    ~Window() {
        app_.presenter = nullptr;
        for (SDL_Cursor* c : cursors_)
            if (c) SDL_FreeCursor(c);
        if (frame_) SDL_FreeSurface(frame_);
        if (window_) SDL_DestroyWindow(window_);
    }

    bool open() {
        const int dw = std::max(form_.designWidth, 1), dh = std::max(form_.designHeight, 1);
        SDL_Rect b{0, 0, dw, dh};
        if (SDL_GetDisplayBounds(0, &b) != 0) b = {0, 0, dw, dh};
        scale_ = pixelScaleFor(b.w, b.h, form_.designWidth, form_.designHeight);
        // No window frame; at the display's bounds rather than SDL's
        // full-screen flag, which does not cover the screen without a
        // window manager.
        window_ = SDL_CreateWindow(app_.title.c_str(), b.x, b.y, b.w, b.h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (!window_) {
            std::fprintf(stderr, "%s: cannot open the window: %s\n", app_.programName.c_str(),
                         SDL_GetError());
            return false;
        }
        if (!form_.icon.empty()) {
            SDL_Surface* ic = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<Pixel*>(form_.icon.row(0)), form_.icon.width(), form_.icon.height(), 32,
                form_.icon.width() * 4, SDL_PIXELFORMAT_ARGB8888);
            if (ic) {
                SDL_SetWindowIcon(window_, ic);
                SDL_FreeSurface(ic);
            }
        }
        cursors_[int(Cursor::Arrow)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        cursors_[int(Cursor::Cross)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
        cursors_[int(Cursor::Hand)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
#if VINDLE_HAVE_X11
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (SDL_GetWindowWMInfo(window_, &wm) && wm.subsystem == SDL_SYSWM_X11)
            xDisplay_ = wm.info.x11.display;
#endif
        if (onWayland()) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        SDL_SetWindowInputFocus(window_);
        app_.dispatch([&] { form_.onShow(); });
        syncSize();
        app_.activate();
        SDL_StartTextInput();
        // A handler that must be seen before it goes on (the high-score
        // list before its file is written) shows the frame at once.
        app_.presenter = [this] { present(); };
        return true;
    }

    void syncSize() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        scale_ = pixelScaleFor(w, h, form_.designWidth, form_.designHeight);
        app_.resize(w / scale_, h / scale_);
        form_.markDirty();
    }

    // At scale 1 on a surface of our own pixel layout the form is drawn
    // straight into the window's surface: no second frame in memory, no copy.
    bool drawsInPlace(SDL_Surface* target) {
        const SDL_PixelFormat* f = target->format;
        const bool layout = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 &&
                            f->Bmask == 0xFF && target->pitch % 4 == 0 && !SDL_MUSTLOCK(target);
        if (scale_ != 1 || !layout || target->w < app_.mainForm()->width() ||
            target->h < app_.mainForm()->height())
            return false;
        auto* px = static_cast<Pixel*>(target->pixels);
        if (!canvas_.wraps(px) || canvas_.width() != app_.mainForm()->width() ||
            canvas_.height() != app_.mainForm()->height()) {
            canvas_.wrap(px, app_.mainForm()->width(), app_.mainForm()->height(),
                         target->pitch / 4);
            form_.markDirty(); // the surface's pixels are not ours yet
        }
        return true;
    }

    void present() {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) return;
        if (drawsInPlace(target)) {
            const std::vector<Rect>& painted = app_.renderChanges(canvas_);
            rects_.clear();
            for (const Rect& r : painted) rects_.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
            if (!rects_.empty())
                SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
            return;
        }
        if (canvas_.wraps(static_cast<Pixel*>(target->pixels))) canvas_.resize(0, 0);
        const std::vector<Rect>& painted = app_.renderChanges(canvas_);
        if (painted.empty()) return;
        if (!frame_ || frame_->w != canvas_.width() || frame_->h != canvas_.height() ||
            frame_->pixels != canvas_.pixels()) {
            if (frame_) SDL_FreeSurface(frame_);
            frame_ = SDL_CreateRGBSurfaceWithFormatFrom(canvas_.pixels(), canvas_.width(),
                                                        canvas_.height(), 32, canvas_.width() * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
            if (!frame_) return;
            SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
        }
        // Only the rectangles that changed go to the screen.
        rects_.clear();
        for (const Rect& r : painted) {
            SDL_Rect src{r.x, r.y, r.w, r.h};
            SDL_Rect dst{r.x * scale_, r.y * scale_, r.w * scale_, r.h * scale_};
            if (scale_ == 1)
                SDL_BlitSurface(frame_, &src, target, &dst);
            else
                SDL_BlitScaled(frame_, &src, target, &dst);
            rects_.push_back(dst);
        }
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    }

    void updateCursor(int x, int y) {
        Cursor c = app_.cursorAt(x / scale_, y / scale_);
        if (c == shown_) return;
        shown_ = c;
        if (SDL_Cursor* sc = cursors_[int(c)]) SDL_SetCursor(sc);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            app_.closeRequested();
            break;
        case SDL_KEYDOWN: {
            // The shift state is the event's own, not the keyboard's now:
            // several key events may wait in the queue.
            const Keystroke k = translateKey(e.key.keysym);
            if (k.vk != 0) app_.keyDown(k.vk, k.shift);
            break;
        }
        case SDL_TEXTINPUT:
            app_.textInput(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                app_.mouseDown(e.button.x / scale_, e.button.y / scale_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                app_.mouseUp(e.button.x / scale_, e.button.y / scale_);
            break;
        case SDL_MOUSEMOTION:
            updateCursor(e.motion.x, e.motion.y);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                syncSize();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                app_.activate();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // The window's pixels were lost: the canvas still has them.
                form_.markDirty();
                break;
            default:
                break;
            }
            break;
        default:
            if (int vk = pads_.keyFor(e)) app_.keyDown(vk);
            break;
        }
    }

    int run() {
        while (!app_.terminated()) {
            if (app_.needsRedraw()) present();
            // Sleep until input arrives or the next timer is due.
            int wait = 1000;
            if (auto next = app_.nextDeadline())
                wait = int(std::clamp<std::int64_t>(*next - app_.clock().nowMs(), 0, 1000));
            if (pads_.any()) wait = std::min(wait, Pads::kPollMs);
            waitForInput(wait);
            SDL_Event e;
            while (!app_.terminated() && SDL_PollEvent(&e)) handle(e);
            if (!app_.terminated()) app_.fireDueTimers();
        }
        return 0;
    }

  private:
    // On X11 the loop sleeps on the display connection itself. SDL's own
    // wait would post a wake-up message to the window from time to time,
    // and one still on its way when the window closes makes Xlib end the
    // process with status 1.
    // Elsewhere, and where the game is built without X11, SDL's own wait.
    void waitForInput(int ms) {
#if VINDLE_HAVE_X11
        if (xDisplay_) {
            SDL_PumpEvents();
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
                return;
            if (XEventsQueued(xDisplay_, QueuedAlready) > 0) return;
            pollfd p{ConnectionNumber(xDisplay_), POLLIN, 0};
            ::poll(&p, 1, ms);
            return;
        }
#endif
        SDL_WaitEventTimeout(nullptr, ms);
    }

    Application& app_;
    Form& form_;
    SDL_Window* window_ = nullptr;
#if VINDLE_HAVE_X11
    ::Display* xDisplay_ = nullptr;
#endif
    SDL_Surface* frame_ = nullptr;
    Canvas canvas_;
    std::vector<SDL_Rect> rects_;
    int scale_ = 1;
    SDL_Cursor* cursors_[4] = {nullptr, nullptr, nullptr, nullptr};
    Cursor shown_ = Cursor::Inherit;
    Pads pads_;
};

} // namespace

int runWindow(Application& app, Form& form) {
    // Software frames straight to the window surface: no GL context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: cannot start the display: %s\n", app.programName.c_str(),
                     SDL_GetError());
        return 1;
    }
    // Wayland has no plain window surface: there the frame goes through a texture.
    if (onWayland()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    int rc = 1;
    {
        Window w(app, form);
        if (w.open()) rc = w.run();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return rc;
}

} // namespace tk::sdl
