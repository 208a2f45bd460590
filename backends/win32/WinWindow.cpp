#include "backends/win32/WinWindow.h"

#include "backends/win32/WinScreen.h"
#include "backends/win32/WinText.h"
#include "backends/win32/WinXInput.h"
#include "backends/win32/input/WinKeys.h"
#include "backends/win32/input/XInputPads.h"

#include <mmsystem.h>
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace tk::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Vindle4";
// While the player drags the frame Windows runs a loop of its own: a timer
// keeps the game's timers and frames going there.
constexpr UINT_PTR kSizingTimer = 1;
constexpr UINT kSizingTimerMs = 10;
// A timer of the system's that wakes to the hundred nanoseconds asked for
// (Windows 10 1803 on); without it the clock's resolution is raised.
constexpr DWORD kHighResolutionTimer = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr int kStandardDpi = 96;

template <typename F> F lookUp(const wchar_t* module, const char* name) {
    HMODULE m = GetModuleHandleW(module);
    FARPROC f = m ? GetProcAddress(m, name) : nullptr;
    // Through void (*)(), which matches any function type.
    return f ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(f)) : nullptr;
}

// The calls of a system that knows each monitor's scale (Windows 10), looked
// up, so that an older one still runs the game, at 96 dpi.
struct DpiCalls {
    using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    using Awareness = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    Adjust adjust = lookUp<Adjust>(L"user32.dll", "AdjustWindowRectExForDpi");
    Awareness awareness = lookUp<Awareness>(L"user32.dll", "SetProcessDpiAwarenessContext");

    // The monitor's own scale where the system says it (Windows 8.1 on),
    // else the system's.
    static UINT of(HMONITOR monitor) {
        using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
        constexpr int kEffectiveDpi = 0; // MDT_EFFECTIVE_DPI
        UINT x = 0, y = 0;
        if (HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            FARPROC f = GetProcAddress(shcore, "GetDpiForMonitor");
            if (f && reinterpret_cast<ForMonitor>(reinterpret_cast<void (*)()>(f))(
                         monitor, kEffectiveDpi, &x, &y) != S_OK)
                y = 0;
            FreeLibrary(shcore);
        }
        if (y > 0) return y;
        HDC screen = GetDC(nullptr);
        const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen) ReleaseDC(nullptr, screen);
        return dpi > 0 ? UINT(dpi) : kStandardDpi;
    }
    void frame(RECT& r, DWORD style, UINT dpi) const {
        if (adjust)
            adjust(&r, style, FALSE, 0, dpi);
        else
            AdjustWindowRectEx(&r, style, FALSE, 0);
    }
};

// Sleeps until input arrives or the time is up.
class Sleeper {
  public:
    Sleeper() {
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
        // The system's clock ticks every 15.6 ms unless asked: the 100 ms
        // tick would stray by as much.
        if (!timer_) coarse_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
    ~Sleeper() {
        if (timer_) CloseHandle(timer_);
        if (coarse_) timeEndPeriod(1);
    }
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;

    void sleep(int ms) {
        if (ms <= 0) return;
        if (timer_) {
            LARGE_INTEGER due;
            due.QuadPart = -std::int64_t(ms) * 10000; // relative, in 100 ns
            if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
                MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
                return;
            }
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(ms), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }

  private:
    HANDLE timer_ = nullptr;
    bool coarse_ = false;
};

// The form's icon as the window's: its pixels are laid out as a 32-bit DIB's.
HICON makeIcon(const Picture& p) {
    if (p.empty()) return nullptr;
    const int w = p.width(), h = p.height();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour) return nullptr;
    auto* px = static_cast<Pixel*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[std::size_t(y) * w + x] = p.at(x, y);
    // A picture whose every pixel is transparent has no alpha at all.
    bool anyShown = false;
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) anyShown = anyShown || (px[i] >> 24) != 0;
    if (!anyShown)
        for (std::size_t i = 0; i < std::size_t(w) * h; ++i) px[i] |= 0xFF000000u;
    // The mask is unused where the colours have alpha, but must be there.
    std::vector<std::uint8_t> maskBits(std::size_t((w + 15) / 16 * 2) * h, 0);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, maskBits.data());
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmMask = mask;
    ii.hbmColor = colour;
    HICON icon = mask ? CreateIconIndirect(&ii) : nullptr;
    if (mask) DeleteObject(mask);
    DeleteObject(colour);
    return icon;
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
        if (hwnd_) DestroyWindow(hwnd_);
        if (icon_) DestroyIcon(icon_);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(std::string& whyNot);
    int run();
    void present() override;
    // The player's screen told, where it differs from what was told last.
    void tellKept() {
        if (!keep_ || kept_ == told_) return;
        told_ = kept_;
        keep_(kept_);
    }

  private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    // The window's size in form pixels, at the scale it takes.
    Size clientSize();
    void syncSize();
    // An ordinary window's frame: the design size at the monitor's scale.
    RECT windowedRect(const RECT& work, DWORD style, UINT dpi) const;
    void coverMonitor(UINT flags = 0);
    // The frame around a client area on the desktop, at its monitor's scale,
    // brought onto the monitors' work areas.
    RECT keptRect(const Rect& client, DWORD style) const;
    // Where the ordinary window's client area stands, while it is neither
    // maximised nor minimised.
    void noteWindow();
    void switchScreen();
    bool toForm(int x, int y, Point& at) const;
    void updateCursor(int x, int y);
    LRESULT key(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void paint(HWND hwnd);
    // A failure inside the window's procedure goes on from the loop, not
    // through the system's frames.
    void rethrowFailure() {
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

    Application& app_;
    // Where input, frames and waits go, and the clock the waits are on: the
    // application's own unless one stands in front of it.
    WindowEvents& ev_;
    const Clock& clock_;
    Form& form_;
    bool windowed_;
    const ScreenFit fit_;
    KeptScreen kept_; // the player's screen as it is now
    KeptScreen told_; // as it was told last
    std::function<void(const KeptScreen&)> keep_;
    DpiCalls dpi_;
    HWND hwnd_ = nullptr;
    HICON icon_ = nullptr;
    HCURSOR cursors_[4] = {};
    Cursor shown_ = Cursor::Arrow;
    // Started: the form hears the window's events (before, start() brings
    // it its first size and activation itself).
    bool live_ = false;
    bool wholeWindow_ = true; // the margins and all go out next
    Canvas canvas_;           // the form's last frame
    GdiScreen screen_;
    TypedText typed_;
    std::optional<XInputLibrary> xinput_;
    std::optional<XInputPads> pads_;
    std::exception_ptr failure_;
};

bool Window::open(std::string& whyNot) {
    // The manifest says so already; a program started without it is still
    // drawn pixel for pixel rather than blurred by the system.
    if (dpi_.awareness) dpi_.awareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // A resize moves the centred screen: everything is drawn again.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Window::procedure;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        whyNot = "cannot open the window: " + systemMessage(GetLastError());
        return false;
    }
    // The monitor the player is looking at: the one the pointer is on.
    POINT pointer{};
    GetCursorPos(&pointer);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    const HMONITOR monitor = MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
    GetMonitorInfoW(monitor, &mi);
    const DWORD style = windowed_ ? WS_OVERLAPPEDWINDOW : WS_POPUP;
    // Made hidden, where it will show: over the monitor, or framed and
    // centred in its work area.
    const RECT r = !windowed_     ? mi.rcMonitor
                   : kept_.window ? keptRect(*kept_.window, style)
                                  : windowedRect(mi.rcWork, style, DpiCalls::of(monitor));
    hwnd_ = CreateWindowExW(0, kClassName, widen(app_.title).c_str(), style, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
    if (!hwnd_) {
        whyNot = "cannot open the window: " + systemMessage(GetLastError());
        return false;
    }
    if ((icon_ = makeIcon(form_.icon))) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    }
    // The system's own, shared: never destroyed.
    auto systemCursor = [](LPSTR id) {
        return LoadCursorW(nullptr, MAKEINTRESOURCEW(LOWORD(reinterpret_cast<ULONG_PTR>(id))));
    };
    cursors_[int(Cursor::Inherit)] = systemCursor(IDC_ARROW);
    cursors_[int(Cursor::Arrow)] = systemCursor(IDC_ARROW);
    cursors_[int(Cursor::Cross)] = systemCursor(IDC_CROSS);
    cursors_[int(Cursor::Hand)] = systemCursor(IDC_HAND);
    // The form is created while its window is still hidden, and shown,
    // sized and activated once the window is up.
    ev_.start([this] {
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(hwnd_);
        SetFocus(hwnd_);
        return clientSize();
    });
    live_ = true;
    noteWindow();
    rethrowFailure();
    // A handler that must be seen before it goes on (the high-score list
    // before its file is written) shows the frame at once.
    app_.setHost(this);
    return true;
}

RECT Window::windowedRect(const RECT& work, DWORD style, UINT dpi) const {
    const int dw = std::max(form_.designWidth, 1), dh = std::max(form_.designHeight, 1);
    const int workW = work.right - work.left, workH = work.bottom - work.top;
    // At 200 % the design size is a whole multiple of it, where that fits.
    for (int n = std::max(1, int(dpi) / kStandardDpi);; --n) {
        RECT r{0, 0, dw * n, dh * n};
        dpi_.frame(r, style, dpi);
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (n > 1 && (w > workW || h > workH)) continue;
        const int x = work.left + (workW - w) / 2, y = work.top + std::max(0, (workH - h) / 2);
        return RECT{x, y, x + w, y + h};
    }
}

void Window::coverMonitor(UINT flags) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &mi)) return;
    const RECT& m = mi.rcMonitor;
    SetWindowPos(hwnd_, nullptr, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

BOOL CALLBACK addWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(monitor, &mi)) {
        const RECT& w = mi.rcWork;
        // The main monitor first: a window on none goes there.
        auto& out = *reinterpret_cast<std::vector<Rect>*>(areas);
        const Rect r{w.left, w.top, w.right - w.left, w.bottom - w.top};
        if (mi.dwFlags & MONITORINFOF_PRIMARY)
            out.insert(out.begin(), r);
        else
            out.push_back(r);
    }
    return TRUE;
}

RECT Window::keptRect(const Rect& client, DWORD style) const {
    RECT r{client.x, client.y, client.x + client.w, client.y + client.h};
    dpi_.frame(r, style, DpiCalls::of(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST)));
    std::vector<Rect> areas;
    EnumDisplayMonitors(nullptr, nullptr, &addWorkArea, reinterpret_cast<LPARAM>(&areas));
    const Rect placed =
        placeOnScreens(Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}, areas);
    return RECT{placed.x, placed.y, placed.x + placed.w, placed.y + placed.h};
}

void Window::noteWindow() {
    if (!windowed_ || !hwnd_ || IsIconic(hwnd_) || IsZoomed(hwnd_)) return;
    RECT rc{};
    POINT corner{0, 0};
    if (!GetClientRect(hwnd_, &rc) || !ClientToScreen(hwnd_, &corner)) return;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w < kMinKeptSide || h < kMinKeptSide || w > kMaxKeptSide || h > kMaxKeptSide) return;
    kept_.window = Rect{std::clamp<int>(corner.x, -kMaxKeptPosition, kMaxKeptPosition),
                        std::clamp<int>(corner.y, -kMaxKeptPosition, kMaxKeptPosition), w, h};
}

// Alt+Enter: the borderless window over its monitor becomes an ordinary one
// where the player last had it (at first the design size, centred), and
// back. The fit stays as the options said.
void Window::switchScreen() {
    if (windowed_) {
        if (IsZoomed(hwnd_) || IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
        noteWindow();
        windowed_ = false;
        SetWindowLongPtrW(hwnd_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        coverMonitor(SWP_FRAMECHANGED);
    } else {
        windowed_ = true;
        constexpr DWORD style = WS_OVERLAPPEDWINDOW;
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        const HMONITOR monitor = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST);
        GetMonitorInfoW(monitor, &mi);
        const RECT r = kept_.window ? keptRect(*kept_.window, style)
                                    : windowedRect(mi.rcWork, style, DpiCalls::of(monitor));
        SetWindowLongPtrW(hwnd_, GWL_STYLE, style | WS_VISIBLE);
        SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        noteWindow();
    }
    kept_.fullScreen = !windowed_;
    syncSize();
    InvalidateRect(hwnd_, nullptr, FALSE);
    tellKept();
}

Size Window::clientSize() {
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    Placement p;
    p.clientWidth = w;
    p.clientHeight = h;
    // Covering the monitor at a whole scale (or none), the form takes the
    // monitor's size and centres its screen itself; a sharp fill places the
    // design-sized form as a window does.
    p.view = placeScreen(w, h, form_.designWidth, form_.designHeight, fit_);
    p.placed = windowed_ || p.view.sharp;
    Size s{form_.designWidth, form_.designHeight};
    if (!p.placed) {
        p.scale = fit_ == ScreenFit::Unscaled
                      ? 1
                      : pixelScaleFor(w, h, form_.designWidth, form_.designHeight);
        s = {w / p.scale, h / p.scale};
    }
    screen_.place(p);
    return s;
}

void Window::syncSize() {
    const Size s = clientSize();
    ev_.resize(s.width, s.height);
    form_.markDirty();
    wholeWindow_ = true;
}

void Window::present() {
    if (!hwnd_) return;
    HDC dc = GetDC(hwnd_);
    if (!dc) return;
    const std::vector<Rect>& painted = ev_.renderChanges(canvas_);
    screen_.draw(dc, canvas_, painted, wholeWindow_);
    wholeWindow_ = false;
    ReleaseDC(hwnd_, dc);
    // GDI holds drawing back in batches: out before the loop sleeps.
    GdiFlush();
}

void Window::paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    // The canvas still holds the last frame: the window's lost pixels come
    // from it, brought up to date first.
    static const std::vector<Rect> kNothing;
    const std::vector<Rect>& painted = live_ ? ev_.renderChanges(canvas_) : kNothing;
    screen_.draw(dc, canvas_, painted, true);
    EndPaint(hwnd, &ps);
}

bool Window::toForm(int x, int y, Point& at) const {
    const Placement& p = screen_.placement();
    if (!p.placed) {
        at = {x / p.scale, y / p.scale};
        return x >= 0 && y >= 0;
    }
    at = p.view.toDesign(x, y);
    return at.x >= 0 && at.y >= 0 && at.x < form_.designWidth && at.y < form_.designHeight;
}

void Window::updateCursor(int x, int y) {
    Point at;
    const Cursor c = toForm(x, y, at) ? ev_.cursorAt(at.x, at.y) : Cursor::Arrow;
    if (c == shown_) return;
    shown_ = c;
    SetCursor(cursors_[int(c)]);
}

LRESULT Window::key(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The keyboard as of this message, not as it is now.
    auto down = [](int k) { return (GetKeyState(k) & 0x8000) != 0; };
    KeyMessage m;
    m.virtualKey = int(wp);
    m.scanCode = int((lp >> 16) & 0xFF);
    m.extended = ((lp >> 24) & 1) != 0;
    m.system = msg == WM_SYSKEYDOWN;
    m.repeat = ((lp >> 30) & 1) != 0;
    m.shift = down(VK_SHIFT);
    m.leftCtrl = down(VK_LCONTROL);
    m.rightCtrl = down(VK_RCONTROL);
    m.leftAlt = down(VK_LMENU);
    m.rightAlt = down(VK_RMENU);
    m.capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    m.numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    // Which keys the game keeps from the system is the form's to say.
    const Keystroke k = translateKey(m, [this](int vk) {
        const Form* f = app_.mainForm();
        return f && f->ownsShortcutKey(vk);
    });
    if (k.switchesScreen && live_) switchScreen();
    if (k.vk != 0 && live_) ev_.keyDown(k.vk, k.shift);
    return k.toSystem ? DefWindowProcW(hwnd, msg, wp, lp) : 0;
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    try {
        return self->handle(hwnd, msg, wp, lp);
    } catch (...) {
        self->failure_ = std::current_exception();
        return 0;
    }
}

LRESULT Window::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return key(hwnd, msg, wp, lp);
    case WM_SYSKEYUP:
        // Alt or F10 let go would open the window's menu and take the keys.
        if (wp == VK_MENU || wp == VK_F10) return 0;
        break;
    case WM_CHAR: {
        const std::string text = typed_.unit(char16_t(wp));
        if (!text.empty() && live_ && !ev_.terminated()) ev_.textInput(text);
        return 0;
    }
    case WM_SYSCHAR:
        // Alt with a letter would look for it in a menu the window has not,
        // and beep; Alt+Space still opens the window's own menu.
        if (wp == L' ') break;
        return 0;
    case WM_SYSCOMMAND:
        // Alt alone and F10 open the window's menu, Alt with a letter looks
        // for it in the menu bar: neither is the player's wish here.
        if ((wp & 0xFFF0) == SC_KEYMENU && lp != L' ') return 0;
        break;
    case WM_LBUTTONDOWN: {
        // The release comes back here wherever the button is let go.
        SetCapture(hwnd);
        Point at;
        if (live_ && toForm(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), at)) ev_.mouseDown(at.x, at.y);
        return 0;
    }
    case WM_LBUTTONUP: {
        ReleaseCapture();
        // A press that began on a control ends wherever the button is let go.
        Point at;
        toForm(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), at);
        if (live_) ev_.mouseUp(at.x, at.y);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (live_) updateCursor(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
            SetCursor(cursors_[int(shown_)]);
            return TRUE;
        }
        break;
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED && live_) syncSize();
        if (live_) noteWindow();
        return 0;
    case WM_MOVE:
        if (live_) noteWindow();
        return 0;
    case WM_SETFOCUS:
        if (live_) ev_.activate();
        return 0;
    case WM_CLOSE:
        // The close box and Alt+F4: the game quits as Escape has it.
        ev_.closeRequested();
        return 0;
    case WM_ENDSESSION:
        // Windows is shutting down or the player signing out.
        if (wp && !ev_.terminated()) ev_.closeRequested();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers every pixel
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_DPICHANGED:
        // The game's screen is in pixels: a new scale is only a new size, an
        // ordinary window's the one the system suggests.
        if (windowed_) {
            const RECT* r = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            coverMonitor();
        }
        return 0;
    case WM_DISPLAYCHANGE:
        if (!windowed_) coverMonitor();
        return 0;
    case WM_ENTERSIZEMOVE:
        SetTimer(hwnd, kSizingTimer, kSizingTimerMs, nullptr);
        return 0;
    case WM_EXITSIZEMOVE:
        KillTimer(hwnd, kSizingTimer);
        return 0;
    case WM_TIMER:
        if (wp != kSizingTimer) break;
        if (live_ && !ev_.terminated()) {
            ev_.fireDueTimers();
            if (ev_.needsRedraw()) present();
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The screen stays on while the game runs, as the desktop's does.
class ScreenKeptOn {
  public:
    ScreenKeptOn() { SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED); }
    ~ScreenKeptOn() { SetThreadExecutionState(ES_CONTINUOUS); }
    ScreenKeptOn(const ScreenKeptOn&) = delete;
    ScreenKeptOn& operator=(const ScreenKeptOn&) = delete;
};

int Window::run() {
    const ScreenKeptOn keptOn;
    Sleeper sleeper;
    while (!ev_.terminated()) {
        if (ev_.needsRedraw()) present();
        // Pads are looked for once the first frame is up: loading XInput
        // and reading the empty slots takes a while.
        if (!xinput_) {
            xinput_.emplace();
            if (*xinput_) pads_.emplace([this](int slot) { return xinput_->read(slot); });
        }
        std::int64_t now = clock_.nowMs();
        if (pads_ && now >= pads_->nextPoll()) pads_->poll(now, ev_);
        if (ev_.terminated()) break;
        // Sleep until input arrives, the next timer is due or a pad is to
        // be read.
        now = clock_.nowMs();
        int wait = 1000;
        if (auto next = ev_.nextDeadline())
            wait = int(std::clamp<std::int64_t>(*next - now, 0, wait));
        if (pads_) wait = int(std::clamp<std::int64_t>(pads_->nextPoll() - now, 0, wait));
        sleeper.sleep(wait);
        MSG msg;
        while (!ev_.terminated() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ev_.closeRequested();
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            rethrowFailure();
        }
        if (!ev_.terminated()) ev_.fireDueTimers();
    }
    return 0;
}

} // namespace

int runWindow(Application& app, Form& form, const WindowOptions& options, std::string& whyNot) {
    Window w(app, form, options);
    if (!w.open(whyNot)) return 1;
    const int status = w.run();
    // Where the ordinary window was last, for the next start.
    w.tellKept();
    return status;
}

} // namespace tk::win32
