// Bringing the main form up: create, show, the first size, activate.
#include "assets/Assets.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Form.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records each event a form receives in call order, so a test compares the whole start-up sequence
// as one list. With `failing` left empty no event matches it, and nothing throws.
struct RecordingForm : tk::Form {
    using tk::Form::Form;
    std::vector<std::string> events;
    std::string failing; // the event whose handler throws
    void record(const std::string& e) {
        // Logged before the throw, so a handler that fails still leaves its entry in `events`.
        events.push_back(e);
        if (e == failing) throw std::runtime_error(e + " failed");
    }
    void onCreate() override { record("create"); }
    void onShow() override { record("show"); }
    void onResize() override {
        record("resize " + std::to_string(width()) + "x" + std::to_string(height()));
    }
    void onActivate() override { record("activate"); }
};

// Members are built in declaration order: `app` takes the clock and the fonts, and `form` takes
// `app`, so the order must stay as it is.
struct Rig {
    tk::ManualClock clock{0};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    RecordingForm form{app, "form"};
    Rig() { app.setMainForm(&form); }
};

TEST(StartUp, CreateThenTheWindowThenShowSizeAndActivateEachOnce) {
    Rig r;
    // The callback's own entry shows when it runs, after create and before show, and the size it
    // returns is the one the first resize reports.
    r.app.start([&] {
        r.form.events.push_back("window up");
        return tk::Size{640, 480};
    });
    EXPECT_EQ(r.form.events, (std::vector<std::string>{"create", "window up", "show",
                                                       "resize 640x480", "activate"}));
    EXPECT_TRUE(r.form.fullyDirty());
    EXPECT_TRUE(r.app.messageLog().empty());
}

TEST(StartUp, TheFirstSizeReachesTheFormEvenWhenItWasMadeThatSize) {
    Rig r;
    // The form already measures 800 x 600 here, so a resize sent only on a difference would be
    // missing from the list. Setting the bounds before the start records no event itself.
    r.form.setBounds(0, 0, 800, 600);
    r.app.start(800, 600);
    EXPECT_EQ(r.form.events,
              (std::vector<std::string>{"create", "show", "resize 800x600", "activate"}));
}

TEST(StartUp, AFailingStepIsShownInTheMessageBoxAndTheNextStillRuns) {
    const std::vector<std::string> all{"create", "show", "resize 320x200", "activate"};
    // Each entry serves as the event to fail and as the start of the message expected, so the
    // resize entry must carry the same 320x200 that is passed to `start`.
    for (const std::string& failing : all) {
        Rig r;
        r.form.failing = failing;
        r.app.start(320, 200);
        EXPECT_EQ(r.form.events, all) << failing;
        EXPECT_EQ(r.app.messageLog(), (std::vector<std::string>{failing + " failed"}));
        EXPECT_TRUE(r.app.messageShowing()) << failing;
    }
}

} // namespace
