/*
 * Turns window events, clock time and repaint requests into calls on one form and its controls.
 * Key, text and mouse input is dropped without a form or after termination, and while a message
 * box is up it can do no more than dismiss that box. Handlers run through dispatch, so an
 * exception from one becomes a queued message. Painting and hit testing walk the same control tree
 * in opposite orders, so the control drawn on top is the one a click finds.
 */
#include "toolkit/Application.h"

#include "toolkit/Form.h"
#include "toolkit/Timer.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tk {

Application::Application(Clock& clock, FontLibrary& fonts) : clock_(clock), fonts_(fonts) {}

Application::~Application() = default;

void Application::dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        showMessage(e.what());
    } catch (...) {
        showMessage("An unknown error occurred.");
    }
}

// ---- input ---------------------------------------------------------------

void Application::keyDown(int vk, ShiftState shift) {
    if (!form_ || terminated_) return;
    if (messageShowing()) {
        if (vk == vk::Return || vk == vk::Space || vk == vk::Escape) dismissMessage();
        return;
    }
    // The key goes to the control that has the focus when it is pressed.
    Control* target = form_->focused();
    dispatch([&] {
        // Without a focused control the form gets the key even when keyPreview is off. Both calls
        // share one dispatch, so if the form's handler throws, the control does not get the key;
        // if it ends the application, the control is skipped too.
        if (form_->keyPreview || !target) form_->onKeyDown(vk, shift);
        if (target && !terminated_) target->keyDown(vk);
    });
}

void Application::textInput(std::string_view text) {
    if (!form_ || terminated_ || messageShowing()) return;
    if (Control* target = form_->focused()) dispatch([&] { target->textInput(text); });
}

namespace {

// Returns the deepest visible control under the point, or nullptr. The parent's rectangle is
// tested before its children, so a child cannot be hit where it sticks out, just as paintTree
// clips it there. For c at (100, 50), the point (130, 60) becomes (30, 10) for the children.
Control* hit(Control* c, int x, int y) {
    // x, y relative to c's parent.
    if (!c->visible()) return nullptr;
    Rect r{c->left(), c->top(), c->width(), c->height()};
    if (!r.contains(x, y)) return nullptr;
    int lx = x - c->left(), ly = y - c->top();
    const auto& ch = c->children();
    // Topmost first: windowed controls in reverse, then the others.
    for (int pass = 0; pass < 2; ++pass)
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
            if ((*it)->windowed() != (pass == 0)) continue;
            if (Control* h = hit(*it, lx, ly)) return h;
        }
    return c;
}

} // namespace

Control* Application::controlAt(int x, int y) const {
    if (!form_) return nullptr;
    const auto& ch = form_->children();
    for (int pass = 0; pass < 2; ++pass)
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
            if ((*it)->windowed() != (pass == 0)) continue;
            if (Control* h = hit(*it, x, y)) return h;
        }
    // A point that misses every child belongs to the form; the form's own bounds are not checked.
    return form_;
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
        // Forgetting the press keeps its release from counting as a click on a control beneath the
        // box.
        pressed_ = nullptr;
        return;
    }
    pressed_ = controlAt(x, y);
}

void Application::mouseUp(int x, int y) {
    if (!form_ || terminated_) return;
    if (messageShowing()) {
        if (messageButtonRect().contains(x, y)) dismissMessage();
        pressed_ = nullptr;
        return;
    }
    Control* c = controlAt(x, y);
    Control* was = pressed_;
    // Cleared before the handlers run, so one press gives at most one click.
    pressed_ = nullptr;
    // A click is a press and a release on the same enabled control.
    if (!c || c != was || !c->enabledInTree()) return;
    dispatch([&] {
        // The focus moves first, so onClick sees the new focus and can still move it elsewhere.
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
    if (w == form_->width() && h == form_->height()) return;
    form_->setWidth(w);
    form_->setHeight(h);
    form_->markDirty();
    dispatch([&] { form_->onResize(); });
}

void Application::activate() {
    if (form_) dispatch([&] { form_->onActivate(); });
}

void Application::closeRequested() {
    if (form_) dispatch([&] { form_->close(); });
    // Set even if the close handler threw, since dispatch has caught that by now; a failing
    // handler cannot keep the window open.
    terminated_ = true;
}

// ---- timers --------------------------------------------------------------

void Application::addTimer(Timer* t) {
    timers_.push_back(t);
}

void Application::removeTimer(Timer* t) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
}

// Gives the earliest deadline, which may already have passed, or nothing if no timer is running.
// An enabled timer with an interval of 0 counts as stopped, here and in fireDueTimers.
std::optional<std::int64_t> Application::nextDeadline() const {
    std::optional<std::int64_t> best;
    for (const Timer* t : timers_)
        if (t->enabled_ && t->interval_ > 0 && (!best || t->deadline_ < *best)) best = t->deadline_;
    return best;
}

void Application::fireDueTimers() {
    // Each timer fires at most once per call: a late timer does not catch up.
    for (int guard = 0; guard < 64 && !terminated_; ++guard) {
        const std::int64_t now = clock_.nowMs();
        Timer* due = nullptr;
        // The search starts afresh after every event, because a handler may start, stop, add or
        // remove timers. With equal deadlines the timer added first wins. The bound of 64 events
        // lets the call return even if slow handlers keep making timers due.
        for (Timer* t : timers_)
            if (t->enabled_ && t->interval_ > 0 && t->deadline_ <= now &&
                (!due || t->deadline_ < due->deadline_))
                due = t;
        if (!due) return;
        // The next event is due one interval after this one was; a timer
        // that has fallen behind skips what it missed.
        due->deadline_ += due->interval_;
        // With an interval of 100 and a deadline of 1000, firing at 1030 gives 1100 and keeps the
        // rhythm; firing at 1250 finds 1100 already past and gives 1350. This happens before the
        // handler runs, so one that throws does not leave its timer due.
        if (due->deadline_ <= now) due->deadline_ = now + due->interval_;
        if (due->onTimer) dispatch(due->onTimer);
    }
}

// Steps a manual clock from deadline to deadline, so handlers see the time they were due. From 0,
// advancing 250 with a 100 ms timer due at 100 fires it at 100 and 200 and leaves the clock at
// 250.
void Application::advance(std::int64_t ms) {
    auto* manual = dynamic_cast<ManualClock*>(&clock_);
    if (!manual) throw std::logic_error("advance needs a manual clock");
    const std::int64_t target = manual->nowMs() + ms;
    while (!terminated_) {
        auto next = nextDeadline();
        if (!next || *next > target) break;
        // A deadline already in the past fires at the present time; the clock must not be set back
        // to it.
        if (*next > manual->nowMs()) manual->set(*next);
        fireDueTimers();
    }
    manual->set(target);
}

// ---- message box ---------------------------------------------------------

void Application::showMessage(std::string text) {
    if (programName.empty())
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), text.c_str());
    messageLog_.push_back(text);
    messages_.push_back(std::move(text));
    messageDirty_ = true;
}

// The next queued message takes the box over. A redraw is needed even when none is left, to erase
// the box.
void Application::dismissMessage() {
    if (!messages_.empty()) messages_.pop_front();
    messageDirty_ = true;
}

namespace {

// A message is one line of text or several, split at line ends.
std::vector<std::string_view> messageLines(std::string_view text) {
    // The result has at least one line, even for empty text, which messageBoxRect relies on when
    // it subtracts 1 from the count. The lines point into the caller's text and must not outlive
    // it.
    std::vector<std::string_view> lines;
    for (;;) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

} // namespace

Rect Application::messageBoxRect() const {
    int fw = form_ ? form_->width() : 0, fh = form_ ? form_->height() : 0;
    std::string_view text = messages_.empty() ? std::string_view() : messages_.front();
    int tw = 0;
    const auto lines = messageLines(text);
    for (std::string_view line : lines) tw = std::max(tw, fonts_.measure(FontSpec{}, line).width);
    // In a form 800 wide, a widest line of 300 gives a box of 348, and one of 900 is cut to 780.
    // The inner max keeps the upper bound from dropping below 240 in a narrow form, as std::clamp
    // requires.
    int w = std::clamp(tw + 48, 240, std::max(240, fw - 20));
    int h = 110 + (static_cast<int>(lines.size()) - 1) * fonts_.measure(FontSpec{}, "").height;
    return {(fw - w) / 2, (fh - h) / 2, w, h};
}

// Used for both painting and clicking, so the two cannot drift apart.
Rect Application::messageButtonRect() const {
    Rect b = messageBoxRect();
    return {b.x + (b.w - 75) / 2, b.y + b.h - 36, 75, 25};
}

// Needs at least one queued message, because it reads the front of the queue.
void Application::paintMessageBox(PaintContext& pc) {
    Canvas& c = pc.canvas;
    Rect b = messageBoxRect();
    c.setClip({0, 0, c.width(), c.height()});
    c.fill(b, colors::face);
    c.bevel(b, true);
    Rect titleBar{b.x + 2, b.y + 2, b.w - 4, 18};
    c.fill(titleBar, Color{0, 0, 128});
    FontSpec bold{Face::Sans, 11, true, false};
    c.drawMask(fonts_.render(bold, title.empty() ? "Error" : title), titleBar.x + 4, titleBar.y + 2,
               colors::white);
    Rect textArea{b.x + 8, b.y + 24, b.w - 16, b.h - 64};
    // Keeps long text off the title bar and the button. In a box 110 high the text area ends at 70
    // and the button starts at 74.
    c.setClip(textArea);
    const int lineHeight = fonts_.measure(FontSpec{}, "").height;
    int y = b.y + 40;
    for (std::string_view line : messageLines(messages_.front())) {
        Picture t = fonts_.render(FontSpec{}, line);
        c.drawMask(t, b.x + (b.w - t.width()) / 2, y, colors::text);
        y += lineHeight;
    }
    c.setClip({0, 0, c.width(), c.height()});
    Rect btn = messageButtonRect();
    c.fill(btn, colors::face);
    c.hline(btn.x, btn.y, btn.w, colors::black);
    c.hline(btn.x, btn.y + btn.h - 1, btn.w, colors::black);
    c.vline(btn.x, btn.y, btn.h, colors::black);
    c.vline(btn.x + btn.w - 1, btn.y, btn.h, colors::black);
    c.bevel({btn.x + 1, btn.y + 1, btn.w - 2, btn.h - 2}, true);
    Picture ok = fonts_.render(FontSpec{}, "OK");
    c.drawMask(ok, btn.x + (btn.w - ok.width()) / 2, btn.y + (btn.h - ok.height()) / 2,
               colors::text);
}

// ---- painting ------------------------------------------------------------

namespace {

// ox and oy are the parent's origin on the canvas. Each level narrows the clip, so an empty one
// rules out the whole subtree.
void paintTree(Control* c, PaintContext& pc, int ox, int oy, const Rect& clip) {
    if (!c->visible()) return;
    Rect r{ox + c->left(), oy + c->top(), c->width(), c->height()};
    Rect cl = clip.intersect(r);
    if (cl.empty()) return;
    pc.canvas.setClip(cl);
    c->paint(pc, r);
    // Pictures and labels first, then windowed controls, each in list order.
    for (int pass = 0; pass < 2; ++pass)
        for (Control* ch : c->children())
            if (ch->windowed() == (pass == 1)) paintTree(ch, pc, r.x, r.y, cl);
}

} // namespace

bool Application::needsRedraw() const {
    return messageDirty_ || (form_ && form_->dirty());
}

void Application::paintRegion(Canvas& canvas, const Rect& region) {
    PaintContext pc{canvas, fonts_};
    Rect all{0, 0, canvas.width(), canvas.height()};
    Rect clip = region.intersect(all);
    if (clip.empty()) return;
    pc.canvas.setClip(clip);
    form_->paint(pc, all);
    for (int pass = 0; pass < 2; ++pass)
        for (Control* ch : form_->children())
            if (ch->windowed() == (pass == 1)) paintTree(ch, pc, 0, 0, clip);
    // paintTree leaves the clip of the last control it painted.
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
        paintMessageBox(pc);
    }
    canvas.setClip(all);
    form_->clearDirty();
    messageDirty_ = false;
}

const std::vector<Rect>& Application::renderChanges(Canvas& canvas) {
    painted_.clear();
    if (!form_) return painted_;
    // The message box is no part of the control tree, so painting single regions would draw over
    // it. messageDirty_ also covers the frame after the last box has gone.
    const bool full = messageDirty_ || messageShowing() || form_->fullyDirty() ||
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
    form_->clearDirty();
    return painted_;
}

} // namespace tk
