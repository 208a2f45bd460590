#pragma once
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Clock.h"
#include "engine/toolkit/Control.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/HostWindow.h"
#include "engine/toolkit/InputTap.h"
#include "engine/toolkit/Keys.h"
#include "engine/toolkit/MessageBox.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tk {

class Form;
class Timer;

// One thread, one event at a time: input first, then due timers in the
// order of their deadlines. Every handler runs to its end; an exception
// that escapes one is shown in the message box and the game goes on.
// The window backend sees it as WindowEvents (engine/toolkit/HostWindow.h).
class Application final : public WindowEvents {
  public:
    Application(Clock& clock, FontLibrary& fonts);
    ~Application();

    Clock& clock() { return clock_; }
    FontLibrary& fonts() { return fonts_; }
    std::string title;
    // Put before each line the program writes to standard error.
    std::string programName;

    void setMainForm(Form* f) { form_ = f; }
    Form* mainForm() const { return form_; }

    // Brings the main form up as its window opens: create, show, the first
    // size, activate, in this order, each as one event (the next still runs
    // when one fails). showWindow runs between create and show: the backend
    // makes its window visible there and gives its size.
    void start(const std::function<Size()>& showWindow) override;
    // The same for a window whose size is known beforehand.
    void start(int width, int height);

    // Input, in form coordinates.
    void keyDown(int vk, ShiftState shift = {}) override;
    void textInput(std::string_view text) override;
    void mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void click(int x, int y); // press and release at one place
    void resize(int w, int h) override;
    void activate() override;
    void closeRequested() override;
    // A pad's events go to the form, which gives them their meaning.
    void padPlugged(PadId pad) override;
    void padUnplugged(PadId pad) override;
    void padButton(PadId pad, PadButton button, bool down) override;
    void padAxis(PadId pad, PadAxis axis, int value) override;
    // How many gamepads are plugged in, whenever that changes.
    void padsChanged(int count) override;
    Cursor cursorAt(int x, int y) const override;
    // The topmost visible control under a point of the form.
    Control* controlAt(int x, int y) const;

    // Timers.
    void addTimer(Timer* t);
    void removeTimer(Timer* t);
    // The earliest deadline of an enabled timer, if any.
    std::optional<std::int64_t> nextDeadline() const override;
    // Fires every timer whose deadline has come, one event at a time.
    void fireDueTimers() override;
    // Fires one timer now, as its turn in fireDueTimers would: its next
    // deadline one interval on (or from now, where it has fallen behind),
    // then its handler as one event. Whoever plays events back chooses the
    // timer; the loop chooses by deadline.
    void fire(Timer& t);
    // With a manual clock: moves time on by ms, firing each timer at its
    // own deadline in order, exactly as the real loop would.
    void advance(std::int64_t ms);

    // Runs a handler as one event: exceptions go to the message box.
    void dispatch(const std::function<void()>& handler);

    // The modal message box: drawn over the form; keys and clicks go to it
    // until it is dismissed, while timers go on.
    void showMessage(std::string text);
    // The newest message that reads was, still waiting or shown, becomes now
    // (said on the platform's channel as a new one is); where none is left,
    // now is shown as a new one.
    void replaceMessage(const std::string& was, std::string now);
    bool messageShowing() const { return messageBox_.visible(); }
    const std::string& currentMessage() const { return messageBox_.current(); }
    void dismissMessage() { messageBox_.dismiss(); }
    // Every message shown since start (for tests and the log).
    const std::vector<std::string>& messageLog() const { return messageBox_.log(); }

    bool terminated() const override { return terminated_; }
    void terminate() { terminated_ = true; }

    // Paints the whole form (and the message box) into the canvas, which
    // takes the form's size.
    void render(Canvas& canvas);
    // Paints only what changed since the last paint into a canvas that still
    // holds that paint; returns the rectangles painted.
    const std::vector<Rect>& renderChanges(Canvas& canvas) override;
    bool needsRedraw() const override;
    // Shows the form as it stands now, from inside a handler, through the
    // window that hosts it; without one there is nothing to show it on.
    void presentNow() {
        if (host_) host_->present();
    }
    // The window backend, while its window is up; nullptr after.
    void setHost(HostWindow* host) { host_ = host; }
    // Who sees the input that reaches the form (engine/toolkit/InputTap.h);
    // nullptr for nobody.
    void setInputTap(InputTap* tap) { tap_ = tap; }

    // Says text on the platform's channel only, as a box says it there:
    // for words that must not stop the player.
    void tellMessage(const std::string& text) const;

  private:
    void paintRegion(Canvas& canvas, const Rect& region);
    std::vector<Rect> painted_;

    Clock& clock_;
    FontLibrary& fonts_;
    Form* form_ = nullptr;
    std::vector<Timer*> timers_;
    MessageBox messageBox_;
    bool terminated_ = false;
    Control* pressed_ = nullptr;
    HostWindow* host_ = nullptr;
    InputTap* tap_ = nullptr;
};

} // namespace tk
