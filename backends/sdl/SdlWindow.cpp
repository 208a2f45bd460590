#include "backends/sdl/SdlWindow.h"

#include "backends/sdl/SdlKeys.h"
#include "backends/sdl/SdlPads.h"
#include "backends/sdl/SdlSharpScreen.h"
#include "engine/toolkit/Viewport.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if VINDLE_HAVE_X11
#include <X11/Xlib.h>
#include <poll.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace tk::sdl {

std::vector<std::string> driversThatShow(const std::vector<std::string>& available,
                                         bool waylandReachable) {
    std::vector<std::string> out;
    for (const std::string& d : available) {
        if (d == "offscreen" || d == "dummy") continue;
        if (d == "wayland" && !waylandReachable) continue;
        out.push_back(d);
    }
    return out;
}

namespace {

// After a failed start: the shortage of the system that is why, where it is
// one, rather than a missing display. SDL tries its drivers in turn and says
// only that none would start, and errno is the last driver's, so the
// shortage is looked for afresh: a few more files and a thread's stack of
// memory, let go of at once. Empty where there is none.
std::string shortage() {
    std::FILE* files[4] = {};
    int err = 0;
    for (std::FILE*& f : files) {
        errno = 0;
        if (!(f = std::fopen("/dev/null", "r"))) {
            err = errno;
            break;
        }
    }
    for (std::FILE* f : files)
        if (f) std::fclose(f);
    if (err == EMFILE) return "too many files open: the game may open no more (see ulimit -n)";
    if (err == ENFILE) return "the system has too many files open";
    // Kept in a volatile so the compiler cannot drop the asking.
    void* volatile stack = std::malloc(8 << 20);
    const bool memory = stack != nullptr;
    std::free(stack);
    const char* said = SDL_GetError();
    if (!memory || (said && SDL_strstr(said, "Out of memory"))) return "out of memory";
    return {};
}

// Starts SDL's video; false, after saying why, where there is no display to
// show the window on. Each success is one more start to quit.
bool startVideo(const std::string& programName) {
    // Software frames straight to the window surface: no GL context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // With neither DISPLAY nor WAYLAND_DISPLAY (over SSH, say) SDL would
    // settle for its offscreen driver, and the game would run on where nobody
    // sees it. Unless a driver is asked for by name, only those that show.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked || !*asked) {
        std::vector<std::string> available;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
            if (const char* name = SDL_GetVideoDriver(i)) available.emplace_back(name);
        auto set = [](const char* name) {
            const char* v = SDL_getenv(name);
            return v && *v;
        };
        const bool wayland =
            set("WAYLAND_DISPLAY") || set("WAYLAND_SOCKET") || set("XDG_RUNTIME_DIR");
        std::string tried;
        for (const std::string& d : driversThatShow(available, wayland)) {
            if (!tried.empty()) tried += ',';
            tried += d;
        }
        bool started = false;
        std::string why;
        if (!tried.empty()) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, tried.c_str());
            started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (!started) why = shortage();
        }
        if (!started && !why.empty())
            std::fprintf(stderr, "%s: cannot start the display: %s\n", programName.c_str(),
                         why.c_str());
        else if (!started)
            std::fprintf(stderr,
                         "%s: no display to open the window on (neither DISPLAY nor "
                         "WAYLAND_DISPLAY names one that answers)\n",
                         programName.c_str());
        return started;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string why = shortage();
        std::fprintf(stderr, "%s: cannot start the display: %s\n", programName.c_str(),
                     why.empty() ? SDL_GetError() : why.c_str());
        return false;
    }
    return true;
}

// Under Wayland the compositor places every window: a window at the
// display's bounds is not put there, so the game asks to be full-screen.
bool onWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "wayland") == 0;
}

class Window final : public HostWindow {
  public:
    Window(Application& app, Form& form, const WindowOptions& options)
        : app_(app), ev_(options.events ? *options.events : app),
          clock_(options.clock ? *options.clock : app.clock()), form_(form),
          windowed_(options.windowed), fit_(options.fit), kept_(options.kept), told_(options.kept),
          keep_(options.keep) {}
    ~Window() {
        app_.setHost(nullptr);
        for (SDL_Cursor* c : cursors_)
            if (c) SDL_FreeCursor(c);
        if (frame_) SDL_FreeSurface(frame_);
        if (window_) SDL_DestroyWindow(window_);
    }

    bool open() {
        const int dw = std::max(form_.designWidth, 1), dh = std::max(form_.designHeight, 1);
        std::optional<Rect> place;
        if (kept_.window) place = placeOnScreens(*kept_.window, usableAreas());
        if (windowed_) {
            // The window manager's frame and sizes; the game screen as it
            // was designed at first, or the window as the player left it.
            const Rect r =
                place.value_or(Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, dw, dh});
            window_ = SDL_CreateWindow(app_.title.c_str(), r.x, r.y, r.w, r.h,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        } else {
            // The display the kept window was on, else the first.
            SDL_Rect b{0, 0, dw, dh};
            if (SDL_GetDisplayBounds(place ? displayOf(*place) : 0, &b) != 0) b = {0, 0, dw, dh};
            scale_ = pixelScaleFor(b.w, b.h, form_.designWidth, form_.designHeight);
            // No window frame; at the display's bounds rather than SDL's
            // full-screen flag, which does not cover the screen without a
            // window manager.
            window_ = SDL_CreateWindow(app_.title.c_str(), b.x, b.y, b.w, b.h,
                                       SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        }
        if (!window_) {
            const std::string why = shortage();
            std::fprintf(stderr, "%s: cannot open the window: %s\n", app_.programName.c_str(),
                         why.empty() ? SDL_GetError() : why.c_str());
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
        // Under Wayland the compositor places every window: covering the
        // display takes asking for full screen there.
        if (!windowed_ && onWayland())
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        // The form is created while its window is still hidden, and shown,
        // sized and activated once the window is up.
        ev_.start([this, place] {
            SDL_ShowWindow(window_);
            // Placed again once shown: a window manager that frames it only
            // now has SDL put the window, not the frame, where it was.
            if (windowed_ && place) SDL_SetWindowPosition(window_, place->x, place->y);
            SDL_RaiseWindow(window_);
            SDL_SetWindowInputFocus(window_);
            noteWindow();
            return clientSize();
        });
        SDL_StartTextInput();
        // A handler that must be seen before it goes on (the high-score
        // list before its file is written) shows the frame at once.
        app_.setHost(this);
        return true;
    }

    // The window's size in form pixels, at the scale it takes.
    Size clientSize() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // Covering the display at a whole scale (or none), the form takes
        // the display's size and centres its screen itself; a sharp fill
        // places the design-sized form as a window does.
        view_ = placeScreen(w, h, form_.designWidth, form_.designHeight, fit_);
        placed_ = windowed_ || view_.sharp;
        if (placed_) {
            // The form keeps its design size; the window only places it.
            wholeWindow_ = true;
            return {form_.designWidth, form_.designHeight};
        }
        scale_ = fit_ == ScreenFit::Unscaled
                     ? 1
                     : pixelScaleFor(w, h, form_.designWidth, form_.designHeight);
        return {w / scale_, h / scale_};
    }

    void syncSize() {
        const Size s = clientSize();
        ev_.resize(s.width, s.height);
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
        if (wrapped_ != target || !canvas_.wraps(px) ||
            canvas_.width() != app_.mainForm()->width() ||
            canvas_.height() != app_.mainForm()->height()) {
            canvas_.wrap(px, app_.mainForm()->width(), app_.mainForm()->height(),
                         target->pitch / 4);
            wrapped_ = target;
            form_.markDirty(); // the surface's pixels are not ours yet
        }
        return true;
    }

    // The canvas draws into pixels of its own again, drawn afresh by the
    // next frame.
    void letGoOfSurface() {
        canvas_.resize(0, 0);
        wrapped_ = nullptr;
    }

    // The frame of our own pixel layout, wrapping the canvas's pixels.
    bool ensureFrame() {
        if (!frame_ || frame_->w != canvas_.width() || frame_->h != canvas_.height() ||
            frame_->pixels != canvas_.pixels()) {
            if (frame_) SDL_FreeSurface(frame_);
            frame_ = SDL_CreateRGBSurfaceWithFormatFrom(canvas_.pixels(), canvas_.width(),
                                                        canvas_.height(), 32, canvas_.width() * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
            if (!frame_) return false;
            SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
        }
        return true;
    }

    // The ordinary window or a sharp fill: the design-sized frame through the
    // viewport. After a resize or an expose the margins are painted black and
    // the whole window goes to the screen; otherwise only what changed.
    void presentPlaced(SDL_Surface* target) {
        if (canvas_.wraps(static_cast<Pixel*>(target->pixels))) canvas_.resize(0, 0);
        const std::vector<Rect>& painted = ev_.renderChanges(canvas_);
        if (painted.empty() && !wholeWindow_) return;
        rects_.clear();
        if (wholeWindow_) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        if (view_.sharp) {
            sharp_.draw(canvas_, painted, wholeWindow_, view_, target, rects_);
        } else if (!ensureFrame()) {
            return;
        } else if (view_.scale >= 1) {
            const int n = int(view_.scale);
            for (const Rect& r : painted) {
                SDL_Rect src{r.x, r.y, r.w, r.h};
                SDL_Rect dst{view_.x + r.x * n, view_.y + r.y * n, r.w * n, r.h * n};
                if (n == 1)
                    SDL_BlitSurface(frame_, &src, target, &dst);
                else
                    SDL_BlitScaled(frame_, &src, target, &dst);
                rects_.push_back(dst);
            }
        } else {
            // Scaled down, a part of the frame would not land on the pixels
            // the whole frame gives: the whole frame goes each time.
            SDL_Rect dst{view_.x, view_.y, view_.width, view_.height};
            SDL_BlitScaled(frame_, nullptr, target, &dst);
            rects_.push_back(dst);
        }
        if (wholeWindow_) {
            SDL_UpdateWindowSurface(window_);
            wholeWindow_ = false;
        } else if (!rects_.empty()) {
            SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
        }
    }

    void present() override {
        spokeToDisplay_ = true;
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        // After a resize that call freed the surface the canvas may draw into
        // and made a new one, perhaps at the same address: the canvas lets go
        // of the old one before anything draws.
        if (wrapped_ && (surfaceResized_ || target != wrapped_)) letGoOfSurface();
        surfaceResized_ = false;
        if (!target) return;
        if (placed_) {
            presentPlaced(target);
            return;
        }
        if (drawsInPlace(target)) {
            const std::vector<Rect>& painted = ev_.renderChanges(canvas_);
            rects_.clear();
            for (const Rect& r : painted) rects_.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
            if (!rects_.empty())
                SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
            return;
        }
        if (wrapped_) letGoOfSurface();
        const std::vector<Rect>& painted = ev_.renderChanges(canvas_);
        if (painted.empty()) return;
        if (!ensureFrame()) return;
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

    // The form's pixel under a window pixel; false in the windowed margins,
    // where a click meets no control.
    bool toForm(int x, int y, Point& at) const {
        if (!placed_) {
            at = {x / scale_, y / scale_};
            return true;
        }
        at = view_.toDesign(x, y);
        return at.x >= 0 && at.y >= 0 && at.x < form_.designWidth && at.y < form_.designHeight;
    }

    void updateCursor(int x, int y) {
        Point at;
        Cursor c = toForm(x, y, at) ? ev_.cursorAt(at.x, at.y) : Cursor::Arrow;
        if (c == shown_) return;
        shown_ = c;
        if (SDL_Cursor* sc = cursors_[int(c)]) SDL_SetCursor(sc);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            ev_.closeRequested();
            break;
        case SDL_KEYDOWN: {
            // The shift state is the event's own, not the keyboard's now:
            // several key events may wait in the queue.
            const Keystroke k = translateKey(e.key.keysym);
            if (k.switchesScreen) {
                // Held, the key switches once.
                if (!e.key.repeat) switchScreen();
                break;
            }
            if (k.vk != 0) ev_.keyDown(k.vk, k.shift);
            break;
        }
        case SDL_TEXTINPUT:
            ev_.textInput(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN: {
            Point at;
            if (e.button.button == SDL_BUTTON_LEFT && toForm(e.button.x, e.button.y, at))
                ev_.mouseDown(at.x, at.y);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            // A press that began on a control ends wherever the button is let go.
            Point at;
            toForm(e.button.x, e.button.y, at);
            if (e.button.button == SDL_BUTTON_LEFT) ev_.mouseUp(at.x, at.y);
            break;
        }
        case SDL_MOUSEMOTION:
            updateCursor(e.motion.x, e.motion.y);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL replaces the window's surface at the next frame.
                surfaceResized_ = true;
                syncSize();
                noteWindow();
                break;
            case SDL_WINDOWEVENT_MOVED:
                noteWindow();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                ev_.activate();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // The window's pixels were lost: the canvas still has them.
                form_.markDirty();
                wholeWindow_ = placed_;
                break;
            default:
                break;
            }
            break;
        default:
            if (pads_) pads_->deliver(e, ev_);
            break;
        }
    }

    int run() {
        while (!ev_.terminated()) {
            if (ev_.needsRedraw()) present();
            // The pads are looked for once the first frame is up: starting
            // SDL's game controllers takes a few milliseconds. Pads already
            // plugged in announce themselves then, as if plugged in now.
            if (!pads_) pads_.emplace();
            // Sleep until input arrives or the next timer is due.
            int wait = 1000;
            if (auto next = ev_.nextDeadline())
                wait = int(std::clamp<std::int64_t>(*next - clock_.nowMs(), 0, 1000));
            if (pads_->any()) wait = std::min(wait, Pads::kPollMs);
            const bool input = waitForInput(wait);
            // A wake for a timer alone asks SDL for nothing: each look costs
            // it a round of system calls (the display, the pads' devices).
            // New pads are still looked for a few times a second.
            const std::int64_t now = clock_.nowMs();
            if (input || pads_->any() || now - lastLook_ >= kLookForPadsMs) {
                lastLook_ = now;
                spokeToDisplay_ = true;
                SDL_PumpEvents();
                SDL_Event e;
                while (!ev_.terminated() &&
                       SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
                    handle(e);
                if (pads_->count() != padsTold_) {
                    padsTold_ = pads_->count();
                    ev_.padsChanged(padsTold_);
                }
            }
            if (!ev_.terminated()) ev_.fireDueTimers();
        }
        return 0;
    }

    // The player's screen told, where it differs from what was told last.
    void tellKept() {
        if (!keep_ || kept_ == told_) return;
        told_ = kept_;
        keep_(kept_);
    }

  private:
    // The displays' usable areas, the first display's first.
    static std::vector<Rect> usableAreas() {
        std::vector<Rect> out;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back(Rect{r.x, r.y, r.w, r.h});
        }
        return out;
    }

    // The display a window's place lies on most, else the first.
    static int displayOf(const Rect& place) {
        int best = 0;
        std::int64_t most = 0;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(i, &b) != 0) continue;
            const Rect o = Rect{b.x, b.y, b.w, b.h}.intersect(place);
            if (std::int64_t(o.w) * o.h > most) {
                most = std::int64_t(o.w) * o.h;
                best = i;
            }
        }
        return best;
    }

    // Where the ordinary window stands, kept while it is neither maximised
    // nor minimised: that is the place it comes back to.
    void noteWindow() {
        if (!windowed_ || !window_) return;
        const Uint32 f = SDL_GetWindowFlags(window_);
        if (f & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) return;
        Rect r;
        SDL_GetWindowPosition(window_, &r.x, &r.y);
        SDL_GetWindowSize(window_, &r.w, &r.h);
        if (r.w < kMinKeptSide || r.h < kMinKeptSide || r.w > kMaxKeptSide || r.h > kMaxKeptSide)
            return;
        r.x = std::clamp(r.x, -kMaxKeptPosition, kMaxKeptPosition);
        r.y = std::clamp(r.y, -kMaxKeptPosition, kMaxKeptPosition);
        kept_.window = r;
    }

    // Alt+Enter, F11: the borderless window at its display's bounds becomes
    // an ordinary one where the player last had it (at first the design
    // size, centred), and back. The fit stays as the options said.
    void switchScreen() {
        const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        if (windowed_) {
            noteWindow();
            SDL_Rect b;
            if (SDL_GetDisplayBounds(display, &b) != 0) return;
            if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
            windowed_ = false;
            SDL_SetWindowResizable(window_, SDL_FALSE);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, b.x, b.y);
            SDL_SetWindowSize(window_, b.w, b.h);
            if (onWayland()) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            if (onWayland()) SDL_SetWindowFullscreen(window_, 0);
            Rect r;
            if (kept_.window) {
                r = placeOnScreens(*kept_.window, usableAreas());
            } else {
                SDL_Rect u;
                if (SDL_GetDisplayUsableBounds(display, &u) != 0) u = {0, 0, 0, 0};
                r = placeOnScreens(Rect{u.x + (u.w - form_.designWidth) / 2,
                                        u.y + (u.h - form_.designHeight) / 2, form_.designWidth,
                                        form_.designHeight},
                                   {Rect{u.x, u.y, u.w, u.h}});
            }
            windowed_ = true;
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowResizable(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, r.w, r.h);
            SDL_SetWindowPosition(window_, r.x, r.y);
            noteWindow();
        }
        kept_.fullScreen = !windowed_;
        surfaceResized_ = true;
        syncSize();
        wholeWindow_ = placed_;
        tellKept();
    }

    // On X11 the loop sleeps on the display connection itself. SDL's own
    // wait would post a wake-up message to the window from time to time,
    // and one still on its way when the window closes makes Xlib end the
    // process with status 1.
    // Elsewhere, and where the game is built without X11, SDL's own wait.
    // Whether input may be waiting.
    bool waitForInput(int ms) {
#if VINDLE_HAVE_X11
        if (xDisplay_) {
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
                return true;
            if (XEventsQueued(xDisplay_, QueuedAlready) > 0) return true;
            // What was drawn or asked for goes out before the sleep. Only
            // then: a flush also reads the connection, a few more calls.
            if (spokeToDisplay_) XFlush(xDisplay_);
            spokeToDisplay_ = false;
            pollfd p{ConnectionNumber(xDisplay_), POLLIN, 0};
            return ::poll(&p, 1, ms) != 0;
        }
#endif
        SDL_WaitEventTimeout(nullptr, ms);
        return true;
    }
    static constexpr std::int64_t kLookForPadsMs = 250;
    std::int64_t lastLook_ = 0;
    int padsTold_ = 0;
    bool spokeToDisplay_ = true; // since the last sleep

    Application& app_;
    WindowEvents& ev_;
    const Clock& clock_;
    Form& form_;
    bool windowed_;
    const ScreenFit fit_;
    KeptScreen kept_; // the player's screen as it is now
    KeptScreen told_; // as it was told last
    std::function<void(const KeptScreen&)> keep_;
    bool placed_ = false;      // the design-sized form placed by view_
    Viewport view_;            // placed: where the screen lies in the window
    bool wholeWindow_ = false; // placed: margins and all go out next
    SharpScreen sharp_;
    SDL_Window* window_ = nullptr;
#if VINDLE_HAVE_X11
    ::Display* xDisplay_ = nullptr;
#endif
    SDL_Surface* frame_ = nullptr;
    Canvas canvas_;
    // The window surface the canvas draws into at scale 1, or none; after a
    // resize SDL frees it, so the canvas never outlives it.
    SDL_Surface* wrapped_ = nullptr;
    bool surfaceResized_ = false;
    std::vector<SDL_Rect> rects_;
    int scale_ = 1;
    SDL_Cursor* cursors_[4] = {nullptr, nullptr, nullptr, nullptr};
    Cursor shown_ = Cursor::Inherit;
    std::optional<Pads> pads_;
};

} // namespace

Display::Display(const std::string& programName) : ok_(startVideo(programName)) {}

Display::~Display() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int runWindow(Application& app, Form& form, const WindowOptions& options) {
    if (!startVideo(app.programName)) return 1;
    // Wayland has no plain window surface: there the frame goes through a texture.
    if (onWayland()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    int rc = 1;
    {
        Window w(app, form, options);
        if (w.open()) rc = w.run();
        // Where the ordinary window was last, for the next start.
        w.tellKept();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return rc;
}

} // namespace tk::sdl
