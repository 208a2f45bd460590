// The message box: its place and size, its button, the messages waiting
// their turn, and the form drawn again once it has gone.
#include "assets/Assets.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr tk::Color navy{0, 0, 128}, moss{10, 80, 20};

struct Rig {
    tk::ManualClock clock{0};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    tk::Form form{app, "form"};
    tk::Panel field{"field"};
    tk::Canvas canvas;
    Rig(int w, int h) {
        app.title = "Vindle 4";
        app.setMainForm(&form);
        form.setBounds(0, 0, w, h);
        field.setParent(&form);
        field.setBounds(0, 0, w, h);
        field.color = moss;
    }
    tk::Color at(int x, int y) const { return tk::Color::fromPixel(canvas.at(x, y)); }
};

TEST(MessageBox, TheBoxIsCentredSizedByItsTextAndClosedByItsButton) {
    struct Case {
        const char* what;
        int formW, formH;
        std::string text;
    };
    const Case cases[] = {
        {"a short line takes the narrowest box", 800, 600, "Short."},
        {"a long line widens it", 800, 600, "Cannot write Vindle4.qwe: no space left on the disk"},
        {"each line after the first makes it taller", 800, 600, "One\nTwo\nThree"},
        {"an odd width leaves the extra pixel on the right", 801, 601, "Short."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(c.formW, c.formH);
        r.app.showMessage(c.text);
        int textW = 0, lines = 1;
        for (std::size_t from = 0;;) {
            const std::size_t end = c.text.find('\n', from);
            textW = std::max(
                textW, r.fonts.measure(tk::FontSpec{}, c.text.substr(from, end - from)).width);
            if (end == std::string::npos) break;
            from = end + 1;
            ++lines;
        }
        const int lineH = r.fonts.measure(tk::FontSpec{}, "").height;
        const int w = std::clamp(textW + 48, 240, std::max(240, c.formW - 20));
        const int h = 110 + (lines - 1) * lineH;
        const int x = (c.formW - w) / 2, y = (c.formH - h) / 2;
        const int bx = x + (w - 75) / 2, by = y + h - 36;

        r.app.render(r.canvas);
        // The form shows round the box and not inside it.
        EXPECT_EQ(r.at(x - 1, y + h / 2), moss);
        EXPECT_EQ(r.at(x + w, y + h / 2), moss);
        EXPECT_EQ(r.at(x + w / 2, y - 1), moss);
        EXPECT_EQ(r.at(x + w / 2, y + h), moss);
        EXPECT_NE(r.at(x + 4, y + h - 4), moss);
        // The title bar, two pixels in from the frame and 18 high.
        EXPECT_EQ(r.at(x + 2, y + 2), navy);
        EXPECT_EQ(r.at(x + w - 3, y + 19), navy);
        EXPECT_NE(r.at(x + 2, y + 20), navy);
        EXPECT_NE(r.at(x + 1, y + 2), navy);
        // The button's black frame.
        EXPECT_EQ(r.at(bx, by), tk::colors::black);
        EXPECT_EQ(r.at(bx + 74, by + 24), tk::colors::black);
        EXPECT_NE(r.at(bx - 1, by), tk::colors::black);

        // A click beside the button, or on the box, leaves the message.
        r.app.click(bx - 1, by + 12);
        r.app.click(bx + 37, by - 1);
        r.app.click(x + w / 2, y + 10);
        EXPECT_TRUE(r.app.messageShowing());
        // A click on the button's last pixel closes it.
        r.app.click(bx + 74, by + 24);
        EXPECT_FALSE(r.app.messageShowing());
    }
}

// What a box shows of a message over a form of formW x formH: where it
// stands, its lines, the pixels of its text area that are not the box's
// face, and how many of those lie in the text area's outermost columns,
// where a line cut off at the sides would reach.
struct Shown {
    tk::Rect box;
    std::vector<std::string> lines;
    long ink = 0, inkAtTheSides = 0;
};
Shown showOnItsOwn(tk::FontLibrary& fonts, const std::string& text, int formW, int formH) {
    const std::string title = "Vindle 4";
    tk::MessageBox box(fonts, title);
    box.add(text);
    box.place(formW, formH);
    tk::Canvas canvas(formW, formH);
    canvas.fill({0, 0, formW, formH}, moss);
    tk::PaintContext pc{canvas, fonts};
    const tk::Rect b{box.left(), box.top(), box.width(), box.height()};
    box.paint(pc, b);
    Shown s{b, box.lines()};
    const int left = b.x + 8, right = b.x + b.w - 8;
    for (int y = b.y + 24; y < b.y + b.h - 40; ++y)
        for (int x = left; x < right; ++x)
            if (tk::Color::fromPixel(canvas.at(x, y)) != tk::colors::face) {
                ++s.ink;
                if (x < left + 2 || x >= right - 2) ++s.inkAtTheSides;
            }
    return s;
}

TEST(MessageBox, ALineWiderThanTheFormIsWrappedAndNoneOfItIsCutOff) {
    struct Case {
        const char* what;
        std::string text;
        bool breaksAfterSlashes; // every line but the last ends in '/'
    };
    const Case cases[] = {
        {"a sentence goes on the next line at a space",
         "Cannot write vindle4.$$$ in the folder the game was started in: there is no space "
         "left on the disk, so the new entry stays open and the old table is kept.",
         false},
        {"a word wider than the box is split", std::string(150, 'H'), false},
        {"a long path is split after its slashes",
         "/home/player/a-rather-long-folder-name/another-long-folder-name/"
         "yet-another-long-folder-name/Vindle4.qwe",
         true},
        {"a line of its own after a line end is wrapped on its own",
         "Cannot read Vindle4.qwe.\nThe game starts with the default table; the file will be "
         "kept as Vindle4.qwe.bak at the next save, so that no table is ever lost.",
         false},
    };
    tk::FontLibrary fonts{assets::find};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A form so wide that the text needs no wrapping shows all of its ink.
        const Shown whole = showOnItsOwn(fonts, c.text, 4000, 600);
        const Shown wrapped = showOnItsOwn(fonts, c.text, 400, 600);
        ASSERT_GT(whole.ink, 0);
        EXPECT_LE(wrapped.box.w, 380) << "no wider than the form leaves room for";
        EXPECT_GE(wrapped.box.x, 10);
        EXPECT_GT(wrapped.lines.size(), whole.lines.size());
        EXPECT_GT(wrapped.box.h, whole.box.h);
        EXPECT_LE(wrapped.box.y + wrapped.box.h, 600);
        // Nothing reaches the sides, and all of the text's pixels show: a few
        // may differ, as each line is drawn whole and letters meet differently.
        EXPECT_EQ(wrapped.inkAtTheSides, 0);
        EXPECT_NEAR(wrapped.ink, whole.ink, whole.ink / 100);
        for (const std::string& line : wrapped.lines)
            EXPECT_LE(fonts.measure(tk::FontSpec{}, line).width, 380 - 48) << line;
        if (c.breaksAfterSlashes) {
            for (std::size_t i = 0; i + 1 < wrapped.lines.size(); ++i)
                EXPECT_EQ(wrapped.lines[i].back(), '/') << wrapped.lines[i];
        }
    }
}

TEST(MessageBox, OnlyEnterSpaceAndEscapeCloseIt) {
    for (int vk : {tk::vk::Return, tk::vk::Space, tk::vk::Escape}) {
        Rig r(800, 600);
        r.app.showMessage("Cannot write the file.");
        for (int other : {tk::vk::Left, tk::vk::letter('O'), tk::vk::F1, tk::vk::Back})
            r.app.keyDown(other);
        EXPECT_TRUE(r.app.messageShowing()) << "key " << vk;
        r.app.keyDown(vk);
        EXPECT_FALSE(r.app.messageShowing()) << "key " << vk;
    }
}

TEST(MessageBox, MessagesWaitTheirTurnAndTheFormIsDrawnAgainWhenTheLastGoes) {
    Rig r(400, 300);
    tk::Canvas clean;
    r.app.render(clean);
    r.app.renderChanges(r.canvas);
    r.app.showMessage("First");
    r.app.showMessage("Second\nin two lines");
    EXPECT_TRUE(r.app.needsRedraw());
    EXPECT_EQ(r.app.renderChanges(r.canvas).size(), 1u); // all of it, box and all
    EXPECT_EQ(r.app.currentMessage(), "First");
    EXPECT_EQ(r.at(200, 150), tk::colors::face);

    r.app.keyDown(tk::vk::Return);
    ASSERT_TRUE(r.app.messageShowing());
    EXPECT_EQ(r.app.currentMessage(), "Second\nin two lines");
    EXPECT_TRUE(r.app.needsRedraw());

    r.app.dismissMessage();
    EXPECT_FALSE(r.app.messageShowing());
    ASSERT_TRUE(r.app.needsRedraw());
    r.app.renderChanges(r.canvas);
    EXPECT_FALSE(r.app.needsRedraw());
    for (int y = 0; y < clean.height(); ++y)
        for (int x = 0; x < clean.width(); ++x)
            ASSERT_EQ(r.canvas.at(x, y), clean.at(x, y)) << x << "," << y;
    EXPECT_EQ(r.app.messageLog(), (std::vector<std::string>{"First", "Second\nin two lines"}));
}

TEST(MessageBox, AMessageOfWorkUnderWayBecomesItsOutcomeInItsPlace) {
    struct Case {
        const char* what;
        std::vector<std::string> before; // shown first, in order
        std::vector<std::string> after;  // what the box then shows, in order
    };
    const Case cases[] = {
        {"the one shown", {"Working..."}, {"Done, and said at length this time"}},
        {"one waiting behind another",
         {"Other", "Working..."},
         {"Other", "Done, and said at length this time"}},
        {"the newest of two alike",
         {"Working...", "Working..."},
         {"Working...", "Done, and said at length this time"}},
        {"none left: a new one", {"Other"}, {"Other", "Done, and said at length this time"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(400, 300);
        for (const std::string& m : c.before) r.app.showMessage(m);
        r.app.renderChanges(r.canvas);
        ASSERT_FALSE(r.app.needsRedraw());
        r.app.replaceMessage("Working...", "Done, and said at length this time");
        // The box is drawn again with the new text.
        EXPECT_TRUE(r.app.needsRedraw());
        std::vector<std::string> shown;
        while (r.app.messageShowing()) {
            shown.push_back(r.app.currentMessage());
            r.app.dismissMessage();
        }
        EXPECT_EQ(shown, c.after);
        EXPECT_EQ(r.app.messageLog().back(), "Done, and said at length this time");
    }
}

} // namespace
