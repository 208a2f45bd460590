#include "backends/web/WebPage.h"

#include "engine/toolkit/Viewport.h"
#include "engine/toolkit/Edit.h"
#include "backends/web/keys/WebKeys.h"

#include <emscripten.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tk::web {
namespace {

constexpr int kKeyTextBytes = 64;
// Room for a whole name (the field's 1,000 characters) in UTF-8.
constexpr int kTypedBytes = 4096;

// Pointer events as the page passes them on.
enum class Pointer { Down = 0, Up = 1, Move = 2 };
// The modifier bits of a key event as the page packs them.
enum KeyFlag { Shift = 1, Ctrl = 2, Alt = 4, Meta = 8, CapsLock = 16 };

class CanvasPage final : public HostWindow, public Page {
  public:
    CanvasPage(Application& app, Form& form, std::function<void()> onGesture,
               std::function<void()> onEnd, const PageOptions& options)
        : own_{&app, options.events ? options.events : &app,
               options.clock ? options.clock : &app.clock()},
          shown_(own_), onGesture_(std::move(onGesture)), onEnd_(std::move(onEnd)),
          fit_(options.fit), designW_(std::max(form.designWidth, 1)),
          designH_(std::max(form.designHeight, 1)), canvas_(designW_, designH_),
          rgba_(std::size_t(designW_) * designH_) {}

    void showInFront(Application& app, const PageOptions& options,
                     std::function<void()> onBack) override;
    bool showingInFront() const override { return shown_.app != own_.app; }

    void open(const char* canvasId);
    // Returns whether the browser must not act on the key.
    bool key(int flags);
    void pointer(Pointer kind, int x, int y);
    // The screen goes in the part of the page at x, y of w x h.
    void resize(int x, int y, int w, int h);
    void focus();
    void timer();
    // Text typed into the page's own input over the name field: as many
    // characters taken back, then the text, as keys would.
    void type(int backspaces); // the text in typedText
    void focusField();

    char keyText[kKeyTextBytes] = {};
    char codeText[kKeyTextBytes] = {};
    char typedText[kTypedBytes] = {};

  private:
    // Whose form the canvas shows: the application, who hears its input,
    // and the clock of its deadlines.
    struct Shown {
        Application* app;
        WindowEvents* events;
        const Clock* clock;
    };
    void present() override;
    // After every event: show what changed, end if the form closed, else
    // sleep until the next timer.
    void settle();
    void end();
    // What stood in front has ended: the page's own form again.
    void back();
    // The whole frame of the form now shown, on a canvas that held another.
    void showWhole();
    void updateCursor(int x, int y);
    // The edit field that could take the focus now, if any.
    Edit* openField() const;
    // Tells the page where the open field lies, and its text, when that changed.
    void reportField();

    Shown own_;
    Shown shown_;
    std::function<void()> onBack_;
    std::function<void()> onGesture_, onEnd_;
    ScreenFit fit_;
    int designW_, designH_;
    // Sharp: the canvas holds the frame with each pixel repeated this many
    // times each way, and the page smooths it the rest of the way.
    int repeat_ = 1;
    Canvas canvas_;
    // The frame in the canvas element's byte order (R, G, B, A).
    std::vector<std::uint32_t> rgba_;
    Viewport viewport_;
    Cursor cursor_ = Cursor::Inherit;
    bool opened_ = false; // started: what changes is shown
    bool ended_ = false;
    std::bitset<256> ownedAtEnd_;
    // The field as last told to the page.
    Rect fieldShown_;
    std::string fieldText_;
    bool fieldFocused_ = false;
};

} // namespace
} // namespace tk::web

using tk::web::CanvasPage;

extern "C" {
EMSCRIPTEN_KEEPALIVE int vindle_page_key(CanvasPage* page, int flags) {
    return page->key(flags);
}
EMSCRIPTEN_KEEPALIVE void vindle_page_pointer(CanvasPage* page, int kind, int x, int y) {
    page->pointer(static_cast<tk::web::Pointer>(kind), x, y);
}
EMSCRIPTEN_KEEPALIVE void vindle_page_resize(CanvasPage* page, int x, int y, int w, int h) {
    page->resize(x, y, w, h);
}
EMSCRIPTEN_KEEPALIVE void vindle_page_focus(CanvasPage* page) {
    page->focus();
}
EMSCRIPTEN_KEEPALIVE void vindle_page_timer(CanvasPage* page) {
    page->timer();
}
EMSCRIPTEN_KEEPALIVE void vindle_page_type(CanvasPage* page, int backspaces) {
    page->type(backspaces);
}
EMSCRIPTEN_KEEPALIVE void vindle_page_focus_field(CanvasPage* page) {
    page->focusField();
}
}

// The page side: one canvas, the listeners, a timer. Keys are read on the
// window so that the game hears them wherever the focus is on the page.
// clang-format off
EM_JS(void, vindle_page_install,
      (CanvasPage* page, const char* canvasId, int width, int height, char* keyText, char* codeText,
       int textBytes, char* typedText, int typedBytes), {
    const canvas = document.getElementById(UTF8ToString(canvasId));
    canvas.width = width;
    canvas.height = height;
    const p = Module.vindlePage = {
        canvas: canvas,
        context: canvas.getContext("2d", {alpha: false, desynchronized: true}),
        image: null,
        repeat: 1,
        frame: null,
        shown: false,
        timer: 0,
        listeners: []
    };
    function on(target, type, handler) {
        target.addEventListener(type, handler);
        p.listeners.push([target, type, handler]);
    }
    const ratio = function() { return window.devicePixelRatio || 1; };
    on(window, "keydown", function(e) {
        stringToUTF8(e.key || "", keyText, textBytes);
        stringToUTF8(e.code || "", codeText, textBytes);
        const caps = e.getModifierState && e.getModifierState("CapsLock");
        const flags = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
                      (e.metaKey ? 8 : 0) | (caps ? 16 : 0);
        if (_vindle_page_key(page, flags)) e.preventDefault();
    });
    const pointer = function(kind) {
        return function(e) {
            if (kind !== 2 && e.button !== 0) return;
            const r = ratio();
            _vindle_page_pointer(page, kind, Math.floor(e.clientX * r), Math.floor(e.clientY * r));
        };
    };
    on(window, "mousedown", pointer(0));
    on(window, "mouseup", pointer(1));
    on(window, "mousemove", pointer(2));
    on(canvas, "contextmenu", function(e) { e.preventDefault(); });
    // The page may keep part of itself for its own controls: then it names
    // the part the screen goes in (x, y, width, height in CSS pixels).
    const resized = function() {
        const r = ratio();
        const a = Module.vindleScreenArea ? Module.vindleScreenArea()
                                          : [0, 0, window.innerWidth, window.innerHeight];
        _vindle_page_resize(page, Math.round(a[0] * r), Math.round(a[1] * r),
                            Math.round(a[2] * r), Math.round(a[3] * r));
    };
    Module.vindleType = function(backspaces, text) {
        stringToUTF8(text, typedText, typedBytes);
        _vindle_page_type(page, backspaces);
    };
    Module.vindleFocusField = function() { _vindle_page_focus_field(page); };
    on(window, "resize", resized);
    on(window, "focus", function() { _vindle_page_focus(page); });
    resized();
});

EM_JS(void, vindle_page_place, (double x, double y, double w, double h, int crisp), {
    const s = Module.vindlePage.canvas.style;
    s.left = x + "px";
    s.top = y + "px";
    s.width = w + "px";
    s.height = h + "px";
    // Whole-number scales keep every pixel a sharp block; a sharp fill, its
    // pixels already repeated, and a screen scaled down are smoothed.
    s.imageRendering = crisp ? "pixelated" : "auto";
});

// The canvas takes the frame's size times n; beyond 1 the frame is put on a
// canvas of its own and drawn over with its pixels repeated, unsmoothed.
EM_JS(void, vindle_page_repeat, (int n, int width, int height), {
    const p = Module.vindlePage;
    p.repeat = n;
    p.canvas.width = width * n;
    p.canvas.height = height * n;
    p.context.imageSmoothingEnabled = false;
    if (n > 1 && !p.frame) {
        p.frame = document.createElement("canvas");
        p.frame.width = width;
        p.frame.height = height;
        p.frameContext = p.frame.getContext("2d", {alpha: false});
    }
});

EM_JS(void, vindle_page_put, (const void* rgba, int width, int height, int x, int y, int w, int h), {
    const p = Module.vindlePage;
    // The first frame is marked on the page's timeline, from the start of
    // its loading: what a player waits before seeing the game.
    if (!p.shown) {
        p.shown = true;
        performance.mark("vindle-first-frame");
    }
    // A view of the frame in the program's memory, made again if the memory
    // has grown (the old view is then empty).
    if (!p.image || p.image.data.buffer !== HEAPU8.buffer || p.image.data.byteOffset !== rgba) {
        p.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                                width, height);
    }
    if (p.repeat === 1) {
        p.context.putImageData(p.image, 0, 0, x, y, w, h);
        return;
    }
    const n = p.repeat;
    p.frameContext.putImageData(p.image, 0, 0, x, y, w, h);
    p.context.drawImage(p.frame, x, y, w, h, x * n, y * n, w * n, h * n);
});

EM_JS(void, vindle_page_cursor, (int shape), {
    Module.vindlePage.canvas.style.cursor = ["default", "default", "crosshair", "pointer"][shape];
});

EM_JS(void, vindle_page_wake, (CanvasPage* page, int ms), {
    const p = Module.vindlePage;
    clearTimeout(p.timer);
    p.timer = ms < 0 ? 0 : setTimeout(function() {
        p.timer = 0;
        _vindle_page_timer(page);
    }, ms);
});

// Where the open edit field lies on the page (CSS pixels), its text and
// whether it has the focus; no field when w is 0. The page lays its own
// input over it, for a phone's keyboard.
EM_JS(void, vindle_page_field, (double x, double y, double w, double h, const char* text,
                                int focused), {
    if (Module.vindleField) Module.vindleField(x, y, w, h, UTF8ToString(text), focused !== 0);
});

EM_JS(void, vindle_page_uninstall, (), {
    const p = Module.vindlePage;
    clearTimeout(p.timer);
    // The keys stay heard, to keep the game's own from the browser.
    for (const l of p.listeners)
        if (l[1] !== "keydown") l[0].removeEventListener(l[1], l[2]);
    p.listeners = p.listeners.filter(function(l) { return l[1] === "keydown"; });
});
// clang-format on

namespace tk::web {
namespace {

void CanvasPage::open(const char* canvasId) {
    // The form is created before the page holds it; the canvas keeps the
    // design size, whatever the page's.
    shown_.events->start([&] {
        vindle_page_install(this, canvasId, designW_, designH_, keyText, codeText, kKeyTextBytes,
                            typedText, kTypedBytes);
        return Size{designW_, designH_};
    });
    // A handler that must be seen before it goes on shows the frame at once.
    shown_.app->setHost(this);
    opened_ = true;
    settle();
}

bool CanvasPage::key(int flags) {
    KeyEvent e;
    e.key = keyText;
    e.code = codeText;
    e.shift = (flags & KeyFlag::Shift) != 0;
    e.ctrl = (flags & KeyFlag::Ctrl) != 0;
    e.alt = (flags & KeyFlag::Alt) != 0;
    e.meta = (flags & KeyFlag::Meta) != 0;
    e.capsLock = (flags & KeyFlag::CapsLock) != 0;
    const Keystroke k = translateKey(e, [this](int vk) {
        if (ended_) return vk >= 0 && vk < 256 && ownedAtEnd_[static_cast<std::size_t>(vk)];
        const Form* f = shown_.app->mainForm();
        return f && f->ownsShortcutKey(vk);
    });
    // Ended, the page still keeps the game's keys from the browser: they
    // were the game's a moment ago (the page's own script plays again on
    // F1 to F4).
    if (ended_) return k.keepFromBrowser;
    if (onGesture_) onGesture_();
    if (k.vk != 0) shown_.events->keyDown(k.vk, k.shift);
    if (!k.text.empty() && !shown_.events->terminated()) shown_.events->textInput(k.text);
    settle();
    return k.keepFromBrowser;
}

void CanvasPage::pointer(Pointer kind, int x, int y) {
    if (ended_) return;
    const auto at = viewport_.toDesign(x, y);
    const bool inside = at.x >= 0 && at.y >= 0 && at.x < designW_ && at.y < designH_;
    switch (kind) {
    case Pointer::Down:
        if (onGesture_) onGesture_();
        if (inside) shown_.events->mouseDown(at.x, at.y);
        break;
    case Pointer::Up:
        // A press that began on a control ends wherever the button is let go.
        shown_.events->mouseUp(at.x, at.y);
        break;
    case Pointer::Move:
        if (inside) updateCursor(at.x, at.y);
        return;
    }
    settle();
}

void CanvasPage::resize(int x, int y, int w, int h) {
    if (ended_) return;
    viewport_ = placeScreen(w, h, designW_, designH_, fit_);
    viewport_.x += x;
    viewport_.y += y;
    // Sharp: repeated by the smallest whole number that reaches the size.
    const int repeat =
        viewport_.sharp && viewport_.scale > 1 ? int(std::ceil(viewport_.scale - 1e-9)) : 1;
    if (repeat != repeat_) {
        repeat_ = repeat;
        vindle_page_repeat(repeat_, designW_, designH_);
        // A canvas of a new size starts blank.
        if (Form* f = shown_.app->mainForm()) f->markDirty();
        if (opened_) settle();
    }
    const double ratio = emscripten_get_device_pixel_ratio();
    vindle_page_place(viewport_.x / ratio, viewport_.y / ratio, viewport_.width / ratio,
                      viewport_.height / ratio, viewport_.sharp ? 0 : 1);
    // The field moves with the screen.
    fieldShown_ = Rect{};
    if (opened_) reportField();
}

void CanvasPage::focus() {
    if (ended_) return;
    shown_.events->activate();
    settle();
}

void CanvasPage::timer() {
    if (ended_) return;
    shown_.events->fireDueTimers();
    settle();
}

void CanvasPage::type(int backspaces) {
    const char* text = typedText;
    if (ended_) return;
    if (onGesture_) onGesture_();
    // Typing into the field is as a click on it and then the keys.
    Form* form = shown_.app->mainForm();
    Edit* field = openField();
    if (!form || !field) {
        settle();
        return;
    }
    form->setFocus(field);
    for (int i = 0; i < backspaces && !shown_.events->terminated(); ++i)
        shown_.events->keyDown(vk::Back, {});
    if (*text && !shown_.events->terminated()) shown_.events->textInput(text);
    // The page's input shows the field's text as the field took it.
    fieldShown_ = Rect{};
    settle();
}

void CanvasPage::focusField() {
    if (ended_) return;
    if (onGesture_) onGesture_();
    Form* form = shown_.app->mainForm();
    if (Edit* field = openField(); form && field) form->setFocus(field);
    settle();
}

// A visible, enabled field under c, with every control on the way visible and enabled.
Edit* firstOpenField(Control& c) {
    for (Control* child : c.children()) {
        if (!child->visible() || !child->enabled()) continue;
        if (auto* e = dynamic_cast<Edit*>(child)) return e;
        if (Edit* e = firstOpenField(*child)) return e;
    }
    return nullptr;
}

Edit* CanvasPage::openField() const {
    Form* form = shown_.app->mainForm();
    if (!form || shown_.app->messageShowing()) return nullptr;
    // The focused control first, else the first open field in the form.
    if (auto* e = dynamic_cast<Edit*>(form->focused()); e && e->showing() && e->enabledInTree())
        return e;
    return firstOpenField(*form);
}

void CanvasPage::reportField() {
    Edit* field = openField();
    Form* form = shown_.app->mainForm();
    const Rect at = field ? field->screenRect() : Rect{};
    const bool focused = field && form && form->focused() == field;
    const std::string_view text = field ? std::string_view(field->text()) : std::string_view();
    if (at == fieldShown_ && focused == fieldFocused_ && text == fieldText_) return;
    fieldShown_ = at;
    fieldFocused_ = focused;
    fieldText_ = text;
    const double ratio = emscripten_get_device_pixel_ratio();
    const double sx = viewport_.width / double(designW_) / ratio;
    const double sy = viewport_.height / double(designH_) / ratio;
    vindle_page_field(viewport_.x / ratio + at.x * sx, viewport_.y / ratio + at.y * sy,
                      field ? at.w * sx : 0, at.h * sy, fieldText_.c_str(), focused ? 1 : 0);
}

void CanvasPage::updateCursor(int x, int y) {
    const Cursor c = shown_.events->cursorAt(x, y);
    if (c == cursor_) return;
    cursor_ = c;
    vindle_page_cursor(int(c));
}

void CanvasPage::present() {
    const std::vector<Rect>& painted = shown_.events->renderChanges(canvas_);
    for (const Rect& r : painted) {
        const Rect in = r.intersect(Rect{0, 0, designW_, designH_});
        if (in.empty()) continue;
        for (int y = in.y; y < in.y + in.h; ++y) {
            const Pixel* from = canvas_.pixels() + std::size_t(y) * designW_ + in.x;
            std::uint32_t* to = rgba_.data() + std::size_t(y) * designW_ + in.x;
            // 0xAARRGGBB to the bytes R, G, B, A: red and blue change places.
            for (int i = 0; i < in.w; ++i) {
                const Pixel p = from[i];
                to[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
            }
        }
        vindle_page_put(rgba_.data(), designW_, designH_, in.x, in.y, in.w, in.h);
    }
}

void CanvasPage::settle() {
    if (ended_) return;
    if (shown_.events->terminated()) {
        if (!showingInFront()) {
            end();
            return;
        }
        back();
    }
    if (shown_.events->needsRedraw()) present();
    reportField();
    int wait = -1;
    if (auto next = shown_.events->nextDeadline())
        wait = int(std::clamp<std::int64_t>(*next - shown_.clock->nowMs(), 0, 1 << 30));
    vindle_page_wake(this, wait);
}

void CanvasPage::end() {
    // What the form owned, asked before it goes: the page keeps those keys.
    if (const Form* f = shown_.app->mainForm())
        for (int vk = 0; vk < 256; ++vk) ownedAtEnd_[static_cast<std::size_t>(vk)] = f->ownsShortcutKey(vk);
    ended_ = true;
    if (shown_.events->needsRedraw()) present();
    shown_.app->setHost(nullptr);
    vindle_page_uninstall();
    if (onEnd_) onEnd_();
}

void CanvasPage::showInFront(Application& app, const PageOptions& options,
                             std::function<void()> onBack) {
    if (ended_ || showingInFront()) return;
    // The page's own form keeps its frames to itself until it comes back.
    own_.app->setHost(nullptr);
    shown_ = {&app, options.events ? options.events : &app,
              options.clock ? options.clock : &app.clock()};
    onBack_ = std::move(onBack);
    fieldShown_ = Rect{};
    // The canvas is up already, at the design size.
    shown_.events->start([this] { return Size{designW_, designH_}; });
    shown_.app->setHost(this);
    showWhole();
    settle();
}

void CanvasPage::back() {
    shown_.app->setHost(nullptr);
    shown_ = own_;
    shown_.app->setHost(this);
    fieldShown_ = Rect{};
    showWhole();
    // Last: it may let go of what stood in front, which nothing here holds now.
    if (std::function<void()> onBack = std::move(onBack_)) onBack();
}

void CanvasPage::showWhole() {
    if (Form* f = shown_.app->mainForm()) f->markDirty();
    cursor_ = Cursor::Inherit;
}

} // namespace

Page& showPage(Application& app, Form& form, const char* canvasId, std::function<void()> onGesture,
               std::function<void()> onEnd, const PageOptions& options) {
    // The page lives as long as the program: the browser holds on to it
    // through its listeners.
    auto* page = new CanvasPage(app, form, std::move(onGesture), std::move(onEnd), options);
    page->open(canvasId);
    return *page;
}

} // namespace tk::web
