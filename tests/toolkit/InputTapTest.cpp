// The input tap sees each event that reaches the form, in order, just before
// it is handled, and none that the message box takes or no control gets;
// a timer fired on demand moves on as the loop would have moved it.
#include "assets/Assets.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Edit.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Seen final : tk::InputTap {
    std::vector<std::string> events;
    void keyReached(int vk, tk::ShiftState s) override {
        events.push_back("key " + std::to_string(vk) + (s.shift ? " shift" : ""));
    }
    void textReached(std::string_view t) override { events.push_back("text " + std::string(t)); }
    void clickReached(int x, int y) override {
        events.push_back("click " + std::to_string(x) + "," + std::to_string(y));
    }
    void padsChangedReached(int n) override { events.push_back("pads " + std::to_string(n)); }
    void activateReached() override { events.push_back("activate"); }
    void closeReached() override { events.push_back("close"); }
};

struct Rig {
    tk::ManualClock clock{0};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    tk::Form form{app, "form"};
    tk::Image target{"target"};
    tk::Edit edit{"edit"};
    Seen seen;
    std::vector<std::string> handled;
    Rig() {
        app.setMainForm(&form);
        form.setBounds(0, 0, 800, 600);
        target.setParent(&form);
        target.setBounds(10, 10, 50, 50);
        target.onClick = [this] { handled.push_back("clicked"); };
        edit.setParent(&form);
        edit.setBounds(400, 10, 100, 21);
        app.setInputTap(&seen);
    }
};

TEST(InputTap, SeesWhatReachesTheFormInOrder) {
    Rig r;
    r.app.keyDown(37, {true, false, false, false});
    r.app.click(20, 20);
    r.app.textInput("lost"); // nothing has the focus: no control gets it
    r.form.setFocus(&r.edit);
    r.app.textInput("Ann");
    r.app.padsChanged(1);
    r.app.activate();
    r.app.mouseDown(20, 20);
    r.app.mouseUp(450, 15); // pressed on one control, let go on another: no click
    r.app.closeRequested();
    r.app.keyDown(38); // after the close
    EXPECT_EQ(r.seen.events,
              (std::vector<std::string>{"key 37 shift", "click 20,20", "text Ann", "pads 1",
                                        "activate", "close"}));
    EXPECT_EQ(r.handled, (std::vector<std::string>{"clicked"}));
    EXPECT_EQ(r.edit.text(), "Ann");
}

TEST(InputTap, SeesNothingTheMessageBoxTakes) {
    Rig r;
    r.app.showMessage("A message");
    r.app.keyDown(37);
    r.app.textInput("x");
    r.app.click(20, 20);
    r.app.keyDown(13); // dismisses it
    EXPECT_TRUE(r.seen.events.empty());
    EXPECT_TRUE(r.handled.empty());
    r.app.keyDown(37);
    EXPECT_EQ(r.seen.events, (std::vector<std::string>{"key 37"}));
}

TEST(InputTap, ATimerFiredOnDemandMovesOnAsTheLoopWouldHaveMovedIt) {
    Rig r;
    int fired = 0;
    tk::Timer t(r.app, "t", 100, true);
    t.onTimer = [&] { ++fired; };
    // Fired before its time: its next deadline one interval on from this one.
    r.app.fire(t);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(t.deadline(), 200);
    // Fired long after: it skips what it missed.
    r.clock.set(1050);
    r.app.fire(t);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(t.deadline(), 1150);
    // The loop takes it from there.
    r.app.advance(100);
    EXPECT_EQ(fired, 3);
}

} // namespace
