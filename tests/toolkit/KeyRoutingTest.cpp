// Keyboard focus and key preview: where a key press goes.
#include "assets/Assets.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Button.h"
#include "engine/toolkit/Edit.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks where Application sends keys, text and clicks: to the message box, to the form or to the
// focused control. Each test builds a fresh Rig, drives it through the Application alone as a user
// would, and reads what the form, the button and the edit field recorded. Where focus matters, it
// is set on the form, or by a click, before the input is sent.
struct RecordingForm : tk::Form {
    using tk::Form::Form;
    std::vector<int> keys;
    void onKeyDown(int vk, tk::ShiftState) override { keys.push_back(vk); }
};

struct Rig {
    tk::ManualClock clock{0};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    RecordingForm form{app, "form"};
    tk::Panel panel{"panel"};
    tk::Button button{"button"};
    tk::Edit edit{"edit"};
    int clicks = 0;
    std::vector<int> editKeys;
    Rig() {
        app.setMainForm(&form);
        form.setBounds(0, 0, 800, 600);
        panel.setParent(&form);
        panel.setBounds(10, 10, 300, 200);
        button.setParent(&panel);
        button.setBounds(10, 10, 75, 25);
        // The handlers hold this, so a Rig must stay at the address it was built at; the tests
        // keep it as a local and never copy it.
        button.onClick = [this] { ++clicks; };
        edit.setParent(&form);
        edit.setBounds(400, 10, 100, 21);
        edit.onKeyDown = [this](int vk) { editKeys.push_back(vk); };
    }
};

TEST(KeyRouting, WithNoFocusTheFormGetsEveryKey) {
    Rig r;
    r.app.keyDown(37);
    r.app.keyDown('P');
    EXPECT_EQ(r.form.keys, (std::vector<int>{37, 'P'}));
}

TEST(KeyRouting, AFocusedControlKeepsKeysFromTheFormUntilKeyPreviewIsOn) {
    struct Case {
        bool preview;
        std::vector<int> formSees;
        int clicks;
    };
    // Enter clicks the button once in both cases: with the preview on, the form sees 37 and 13
    // first, yet seeing a key does not use it up.
    for (const Case& c : {Case{false, {}, 1}, Case{true, {37, 13}, 1}}) {
        Rig r;
        r.form.keyPreview = c.preview;
        ASSERT_TRUE(r.form.setFocus(&r.button));
        r.app.keyDown(37);
        r.app.keyDown(13); // Enter on the focused button clicks it
        EXPECT_EQ(r.form.keys, c.formSees) << "preview " << c.preview;
        EXPECT_EQ(r.clicks, c.clicks);
    }
}

TEST(KeyRouting, HidingAPanelOrDisablingAControlGivesTheFocusBackToTheForm) {
    {
        Rig r;
        r.form.setFocus(&r.button);
        // The panel is hidden, not the button, so the form has to notice that the focused control
        // lies inside what went away.
        r.panel.hide();
        EXPECT_EQ(r.form.focused(), nullptr);
        r.panel.show(); // showing it again does not give the focus back
        EXPECT_EQ(r.form.focused(), nullptr);
        r.app.keyDown(37);
        EXPECT_EQ(r.form.keys, (std::vector<int>{37}));
    }
    {
        Rig r;
        r.form.setFocus(&r.edit);
        r.edit.setEnabled(false);
        EXPECT_EQ(r.form.focused(), nullptr);
    }
}

TEST(KeyRouting, HiddenOrDisabledControlsCannotTakeTheFocus) {
    Rig r;
    r.panel.hide();
    EXPECT_FALSE(r.form.setFocus(&r.button));
    r.edit.setEnabled(false);
    EXPECT_FALSE(r.form.setFocus(&r.edit));
    EXPECT_EQ(r.form.focused(), nullptr);
}

TEST(KeyRouting, TheEditFieldTakesTextAndSeesKeysAfterThePreview) {
    Rig r;
    r.form.keyPreview = true;
    r.form.setFocus(&r.edit);
    r.app.keyDown('A');
    r.app.textInput("a");
    r.app.textInput("ö");
    // In UTF-8 the ö is two bytes; taking off one byte would leave half a character. The text goes
    // "a", "aö", "a", "a b".
    r.app.keyDown(8); // Backspace removes the whole last character
    r.app.textInput(" b");
    EXPECT_EQ(r.edit.text(), "a b");
    EXPECT_EQ(r.form.keys, (std::vector<int>{'A', 8}));
    EXPECT_EQ(r.editKeys, (std::vector<int>{'A', 8}));
}

TEST(KeyRouting, TheMessageBoxIsModalForKeysAndClicks) {
    Rig r;
    r.app.showMessage("Cannot write the file.");
    r.app.keyDown(37);
    r.app.click(r.button.screenRect().x + 2, r.button.screenRect().y + 2);
    EXPECT_TRUE(r.form.keys.empty());
    EXPECT_EQ(r.clicks, 0);
    // Enter is used up by closing the box, so the form's list holds only the 37 that follows.
    r.app.keyDown(13);
    EXPECT_FALSE(r.app.messageShowing());
    r.app.keyDown(37);
    EXPECT_EQ(r.form.keys, (std::vector<int>{37}));
}

TEST(KeyRouting, AClickOnAButtonFocusesAndClicksIt) {
    Rig r;
    // The button's own bounds count from its panel, while clicks count from the form, hence the
    // screen rectangle.
    tk::Rect b = r.button.screenRect();
    r.app.click(b.x + 5, b.y + 5);
    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(r.form.focused(), &r.button);
    r.app.mouseDown(b.x + 5, b.y + 5);
    r.app.mouseUp(b.x + 200, b.y + 5); // released elsewhere: no click
    EXPECT_EQ(r.clicks, 1);
}

} // namespace
