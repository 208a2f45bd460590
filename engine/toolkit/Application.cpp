/*
 * Feeds window, input, pad and timer events to one main form and its controls, and draws them on a
 * canvas. Handlers run inside dispatch(), which turns what they throw into a message. While a
 * message shows, keys and clicks go to the message box instead of the form. Timers run on clock_,
 * through fireDueTimers() or, with a manual clock, advance(). For painting, the state of the form
 * and the message box decides whether renderChanges() redraws single rectangles or hands over to
 * render().
 */
#include "engine/toolkit/Application.h"

#include "engine/toolkit/Form.h"
#include "engine/toolkit/Timer.h"
#include "engine/platform/TellUser.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tk {

Application::Application(Clock& clock, FontLibrary& fonts)
    : clock_(clock), fonts_(fonts), messageBox_(fonts, title) {}

Application::~Application() = default;

// A handler that throws is cut short, but the caller goes on. bad_alloc is caught first because it
// is a std::exception too and would otherwise show its own text.
void Application::dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        // What the library says of it ("std::bad_alloc") tells a player nothing.
        showMessage("Out of memory.");
    } catch (const std::exception& e) {
        showMessage(e.what());
    } catch (...) {
        showMessage("An unknown error occurred.");
    }
}

// ---- start-up ------------------------------------------------------------

void Application::start(const std::function<Size()>& showWindow) {
    if (!form_) throw std::logic_error("start needs a main form");
    // Each step has its own dispatch(), so a failing onCreate() shows a message and the window
    // still opens.
    dispatch([&] { form_->onCreate(); });
    const Size size = showWindow();
    dispatch([&] { form_->onShow(); });
    // The first size is news to the form even where it happens to match
    // what the form was made with.
    form_->setWidth(size.width);
    form_->setHeight(size.height);
    form_->markDirty();
    dispatch([&] { form_->onResize(); });
    activate();
}

void Application::start(int width, int height) {
    start([width, height] { return Size{width, height}; });
}

// ---- input ---------------------------------------------------------------

void Application::keyDown(int vk, ShiftState shift) {
    if (!form_ || terminated_) return;
    if (messageShowing()) {
        messageBox_.keyDown(vk);
        return;
    }
    // The key goes to the control that has the focus when it is pressed.
    Control* target = form_->focused();
    // The tap is told after the early returns and before the handlers, so it hears the keys meant
    // for the form and not those the message box took.
    if (tap_) tap_->keyReached(vk, shift);
    dispatch([&] {
        if (form_->keyPreview || !target) form_->onKeyDown(vk, shift);
        // The form's handler may have ended the program, so terminated_ is asked again before the
        // control gets the same key.
        if (target && !terminated_) target->keyDown(vk);
    });
}

void Application::textInput(std::string_view text) {
    if (!form_ || terminated_ || messageShowing()) return;
    Control* target = form_->focused();
    if (!target) return;
    if (tap_) tap_->textReached(text);
    dispatch([&] { target->textInput(text); });
}

namespace {

// The topmost visible control under x, y of parent's rectangle: one of its
// children, one inside them, or nullptr.
Control* hitInside(const Control& parent, int x, int y) {
    Control* found = nullptr;
    forEachInDrawOrder(
        parent,
        [&](Control* c) {
            if (!c->visible()) return true;
            Rect r{c->left(), c->top(), c->width(), c->height()};
            if (!r.contains(x, y)) return true;
            // A control's position is relative to its parent: the point 50, 40 in a child at 30,
            // 10 is searched further as 20, 30.
            Control* inner = hitInside(*c, x - c->left(), y - c->top());
            found = inner ? inner : c;
            return false;
        },
        DrawWalk::FrontToBack);
    return found;
}

} // namespace

// Where no child is hit the form itself is the answer, even for a point outside its rectangle.
Control* Application::controlAt(int x, int y) const {
    if (!form_) return nullptr;
    Control* c = hitInside(*form_, x, y);
    return c ? c : form_;
}

Cursor Application::cursorAt(int x, int y) const {
    if (messageShowing()) return Cursor::Arrow;
    for (Control* c = controlAt(x, y); c; c = c->parent())
        if (c->cursor() != Cursor::Inherit) return c->cursor();
    return Cursor::Arrow;
}

void Application::mouseDown(int x, int y) {
    if (!form_ || terminated_) return;
    if (messageShowing()) {
        // Forgetting the press keeps a release that comes after the box has closed from clicking a
        // control behind it.
        pressed_ = nullptr;
        return;
    }
    pressed_ = controlAt(x, y);
}

void Application::mouseUp(int x, int y) {
    if (!form_ || terminated_) return;
    if (messageShowing()) {
        // The box is placed for the form's present size before the click is tested, just as
        // render() places it before drawing.
        messageBox_.place(form_->width(), form_->height());
        messageBox_.mouseUp(x, y);
        pressed_ = nullptr;
        return;
    }
    Control* c = controlAt(x, y);
    Control* was = pressed_;
    pressed_ = nullptr;
    // A click is a press and a release on the same enabled control.
    if (!c || c != was || !c->enabledInTree()) return;
    if (tap_) tap_->clickReached(x, y);
    dispatch([&] {
        // The focus moves first, so onClick already finds the clicked control focused.
        if (c->focusable()) form_->setFocus(c);
        if (c->onClick) c->onClick();
    });
}

void Application::click(int x, int y) {
    mouseDown(x, y);
    mouseUp(x, y);
}

void Application::resize(int w, int h) {
    if (!form_) return;
    // An unchanged size brings no onResize(); start() sets the size itself to get round this test.
    if (w == form_->width() && h == form_->height()) return;
    form_->setWidth(w);
    form_->setHeight(h);
    form_->markDirty();
    dispatch([&] { form_->onResize(); });
}

void Application::activate() {
    if (!form_) return;
    if (tap_) tap_->activateReached();
    dispatch([&] { form_->onActivate(); });
}

// Unlike keys and clicks, pad events reach the form while a message shows as well.
void Application::padPlugged(PadId pad) {
    if (form_ && !terminated_) dispatch([&] { form_->onPadPlugged(pad); });
}

void Application::padUnplugged(PadId pad) {
    if (form_ && !terminated_) dispatch([&] { form_->onPadUnplugged(pad); });
}

void Application::padButton(PadId pad, PadButton button, bool down) {
    if (form_ && !terminated_) dispatch([&] { form_->onPadButton(pad, button, down); });
}

void Application::padAxis(PadId pad, PadAxis axis, int value) {
    if (form_ && !terminated_) dispatch([&] { form_->onPadAxis(pad, axis, value); });
}

void Application::padsChanged(int count) {
    if (!form_ || terminated_) return;
    if (tap_) tap_->padsChangedReached(count);
    dispatch([&] { form_->onPadsChanged(count); });
}

// The form cannot refuse: terminated_ is set whatever close() does, and an exception from it ends
// as a message.
void Application::closeRequested() {
    if (form_) {
        if (tap_ && !terminated_) tap_->closeReached();
        dispatch([&] { form_->close(); });
    }
    terminated_ = true;
}

// ---- timers --------------------------------------------------------------

void Application::addTimer(Timer* t) {
    // The list holds plain pointers and owns nothing, so a timer has to be removed before it is
    // destroyed.
    timers_.push_back(t);
}

void Application::removeTimer(Timer* t) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
}

std::optional<std::int64_t> Application::nextDeadline() const {
    std::optional<std::int64_t> best;
    for (const Timer* t : timers_)
        if (t->enabled_ && t->interval_ > 0 && (!best || t->deadline_ < *best)) best = t->deadline_;
    return best;
}

void Application::fireDueTimers() {
    // Each timer fires at most once per call: a late timer does not catch up.
    for (int guard = 0; guard < 64 && !terminated_; ++guard) {
        // Clock and list are read anew each round, since a handler may take time or add, stop and
        // remove timers. The earliest deadline goes first, and of equal ones the timer added
        // first. The limit of 64 rounds ends the call even when handlers keep making timers due.
        const std::int64_t now = clock_.nowMs();
        Timer* due = nullptr;
        for (Timer* t : timers_)
            if (t->enabled_ && t->interval_ > 0 && t->deadline_ <= now &&
                (!due || t->deadline_ < due->deadline_))
                due = t;
        if (!due) return;
        fire(*due);
    }
}

void Application::fire(Timer& t) {
    // The next event is due one interval after this one was; a timer that
    // has fallen behind skips what it missed.
    const std::int64_t now = clock_.nowMs();
    // With an interval of 100 and a deadline of 1000, firing at 1030 gives 1100 and keeps the
    // rhythm; firing at 1250 gives 1100, already past, so the next is 1350.
    t.deadline_ += t.interval_;
    if (t.deadline_ <= now) t.deadline_ = now + t.interval_;
    // The deadline is settled before the handler runs, so a change the handler makes to its timer
    // stands.
    if (t.onTimer) dispatch(t.onTimer);
}

void Application::advance(std::int64_t ms) {
    auto* manual = dynamic_cast<ManualClock*>(&clock_);
    if (!manual) throw std::logic_error("advance needs a manual clock");
    const std::int64_t target = manual->nowMs() + ms;
    // The clock stops at each deadline on the way, so handlers see the time they were due: from 0,
    // a timer first due at 40 with interval 40 fires at 40 and 80 in advance(100), and the clock
    // ends at 100.
    while (!terminated_) {
        auto next = nextDeadline();
        if (!next || *next > target) break;
        // An overdue deadline must not turn the clock back; it fires at the present time.
        if (*next > manual->nowMs()) manual->set(*next);
        fireDueTimers();
    }
    manual->set(target);
}

// ---- message box ---------------------------------------------------------

void Application::tellMessage(const std::string& text) const {
    // The platform's own channel hears it too: standard error on the desktop.
    const std::string_view said(text.c_str()); // up to a stray NUL, as printed
    if (programName.empty())
        platform::tellUser(said);
    else
        platform::tellUser(programName + ": " + std::string(said));
}

void Application::showMessage(std::string text) {
    // Told first, because the next line moves the text away.
    tellMessage(text);
    messageBox_.add(std::move(text));
}

void Application::replaceMessage(const std::string& was, std::string now) {
    tellMessage(now);
    // Where the old text is no longer in the box, the new one is added, so it is shown either way.
    if (!messageBox_.replace(was, now)) messageBox_.add(std::move(now));
}

// ---- painting ------------------------------------------------------------

namespace {

void paintTree(Control* c, PaintContext& pc, int ox, int oy, const Rect& clip);

// The children of c, whose rectangle on the canvas is r, within clip.
void paintChildren(const Control& c, PaintContext& pc, const Rect& r, const Rect& clip) {
    forEachInDrawOrder(c, [&](Control* child) { paintTree(child, pc, r.x, r.y, clip); });
}

void paintTree(Control* c, PaintContext& pc, int ox, int oy, const Rect& clip) {
    if (!c->visible()) return;
    Rect r{ox + c->left(), oy + c->top(), c->width(), c->height()};
    // The clip shrinks on the way down, so a child never draws outside its parents: within 100 by
    // 100, a 50 by 50 child at 80, 80 keeps 20 by 20. An empty clip skips everything inside the
    // control too.
    Rect cl = clip.intersect(r);
    if (cl.empty()) return;
    pc.canvas.setClip(cl);
    c->paint(pc, r);
    paintChildren(*c, pc, r, cl);
}

} // namespace

bool Application::needsRedraw() const {
    return messageBox_.changed() || (form_ && form_->dirty());
}

// Paints the form and its controls at their full positions and leaves it to the clip to keep the
// drawing inside region. Needs a form; both callers check for one.
void Application::paintRegion(Canvas& canvas, const Rect& region) {
    PaintContext pc{canvas, fonts_};
    Rect all{0, 0, canvas.width(), canvas.height()};
    Rect clip = region.intersect(all);
    if (clip.empty()) return;
    pc.canvas.setClip(clip);
    form_->paint(pc, all);
    paintChildren(*form_, pc, all, clip);
    canvas.setClip(all);
}

void Application::render(Canvas& canvas) {
    if (!form_) return;
    if (canvas.width() != form_->width() || canvas.height() != form_->height())
        canvas.resize(form_->width(), form_->height());
    Rect all{0, 0, canvas.width(), canvas.height()};
    paintRegion(canvas, all);
    if (messageShowing()) {
        PaintContext pc{canvas, fonts_};
        messageBox_.place(form_->width(), form_->height());
        messageBox_.paint(pc, messageBox_.screenRect());
    }
    canvas.setClip(all);
    // The marks are dropped once the picture is complete, as needsRedraw() goes by them.
    form_->clearDirty();
    messageBox_.painted();
}

// Returns the rectangles drawn in this call; the list is reused, so the next call overwrites it.
const std::vector<Rect>& Application::renderChanges(Canvas& canvas) {
    painted_.clear();
    if (!form_) return painted_;
    // A showing box lies over the form, and a form rectangle painted alone would cover it. A
    // changed box may also have uncovered parts of the form, and a canvas of another size holds no
    // picture to build on.
    const bool full = messageBox_.changed() || messageShowing() || form_->fullyDirty() ||
                      canvas.width() != form_->width() || canvas.height() != form_->height();
    if (full) {
        render(canvas);
        painted_.push_back({0, 0, canvas.width(), canvas.height()});
        return painted_;
    }
    for (const Rect& r : form_->dirtyRects()) {
        paintRegion(canvas, r);
        painted_.push_back(r);
    }
    // Cleared after the loop, which is still reading the form's own list of rectangles.
    form_->clearDirty();
    return painted_;
}

} // namespace tk
