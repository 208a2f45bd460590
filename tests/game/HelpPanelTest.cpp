// The help panel: with no gamepad exactly the panel of the game's layout,
// 217 x 113 at (288, 8) of the playfield; while a pad is plugged in, twice
// as wide with the pad's lines beside the keys', the keys' half unchanged.
#include "tests/game/GameFixture.h"
#include "engine/toolkit/Button.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/Label.h"
#include "engine/toolkit/Panel.h"

#include <string>
#include <vector>

using testing_game::Game;

namespace {

constexpr int kFieldTop = 52; // the playfield on the game screen

struct Region {
    int x, y, w, h;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int xx, int yy) const { return px[std::size_t(yy) * w + xx]; }
};

Region shot(Game& g, int x, int y, int w, int h) {
    Region r{x, y, w, h, {}};
    tk::Canvas& c = g.render();
    const int ox = g.form.Panelspel->left(), oy = g.form.Panelspel->top();
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) r.px.push_back(c.at(ox + x + xx, oy + y + yy) & 0xFFFFFF);
    return r;
}

// The panel as the game's layout gives it, built here from that table alone
// on a window of its own: a raised face panel, four lines and "Close" with
// the focus, as the help command leaves it.
std::vector<std::uint32_t> laidOutPanel(tk::FontLibrary& fonts) {
    tk::ManualClock clock{0};
    tk::Application app{clock, fonts};
    tk::Form form{app, "reference"};
    app.setMainForm(&form);
    form.setBounds(0, 0, 217, 113);
    const tk::FontSpec plain{tk::Face::Sans, 11, false, false},
        bold{tk::Face::Sans, 11, true, false};
    tk::Panel panel{"Panelhelp"};
    panel.setParent(&form);
    panel.setBounds(0, 0, 217, 113);
    panel.color = tk::colors::face;
    panel.bevel = tk::Bevel::Raised;
    panel.font = plain;
    struct Line {
        const char* text;
        int left, top;
        bool bold;
    };
    const Line lines[] = {{"Help", 94, 4, true},
                          {"Eat up all eatable food", 56, 22, false},
                          {"You steer Vindle with the arrow-keys", 19, 40, false},
                          {"Player two steer with S, Z, X, C", 36, 58, false}};
    std::vector<std::unique_ptr<tk::Label>> labels;
    for (const Line& l : lines) {
        auto label = std::make_unique<tk::Label>(l.text);
        label->setParent(&panel);
        label->setBounds(l.left, l.top, 100, 13);
        label->transparent = false;
        label->autoSize = true;
        label->setFont(l.bold ? bold : plain);
        label->setFontColor(tk::colors::text);
        label->setCaption(l.text);
        label->fitWidth();
        labels.push_back(std::move(label));
    }
    tk::Button close{"Buttonhelp"};
    close.setParent(&panel);
    close.setBounds(71, 80, 75, 25);
    close.caption = "Close";
    close.font = plain;
    form.setFocus(&close);
    tk::Canvas canvas;
    app.render(canvas);
    std::vector<std::uint32_t> px;
    for (int y = 0; y < 113; ++y)
        for (int x = 0; x < 217; ++x) px.push_back(canvas.at(x, y) & 0xFFFFFF);
    return px;
}

// The first pixel where two pictures of the same size differ, or "".
std::string firstDifference(const Region& shown, const std::vector<std::uint32_t>& expected) {
    for (int y = 0; y < shown.h; ++y)
        for (int x = 0; x < shown.w; ++x)
            if (shown.at(x, y) != expected[std::size_t(y) * shown.w + x])
                return std::to_string(x) + "," + std::to_string(y);
    return "";
}

} // namespace

TEST(HelpPanel, WithNoPadItIsTheLaidOutPanelPixelForPixelAndCoversNothingElse) {
    Game g;
    g.form.GameOverTimer.setEnabled(false); // the spider stays where it is
    g.form.SpindelTimer2.setEnabled(false);
    // Around the panel, one pixel further each way, before and after.
    const Region before = shot(g, 287, kFieldTop + 7, 219, 115);
    g.key(tk::vk::F5);
    ASSERT_TRUE(g.form.Panelhelp->visible());
    EXPECT_EQ(g.form.Panelhelp->left(), 288);
    EXPECT_EQ(g.form.Panelhelp->top(), 8);
    EXPECT_EQ(g.form.Panelhelp->width(), 217);
    EXPECT_EQ(g.form.Panelhelp->height(), 113);
    EXPECT_EQ(firstDifference(shot(g, 288, kFieldTop + 8, 217, 113), laidOutPanel(g.fonts)), "");
    const Region after = shot(g, 287, kFieldTop + 7, 219, 115);
    for (int y = 0; y < after.h; ++y)
        for (int x = 0; x < after.w; ++x) {
            const bool edge = x == 0 || y == 0 || x == after.w - 1 || y == after.h - 1;
            if (edge) {
                EXPECT_EQ(after.at(x, y), before.at(x, y)) << x << "," << y;
            }
        }
    for (int k = screen::kFirstPadHelpLabel; k <= screen::kLastPadHelpLabel; ++k)
        EXPECT_FALSE(g.form.Label(k).visible()) << k;
}

TEST(HelpPanel, WhileAPadIsPluggedInItWidensToShowThePadsLinesAndNarrowsWhenItGoes) {
    // Plugged in before the help opens, and while it is open.
    for (bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "plugged in while open" : "plugged in before");
        Game g;
        g.form.GameOverTimer.setEnabled(false);
        g.form.SpindelTimer2.setEnabled(false);
        if (!whileOpen) g.app.padsChanged(1);
        g.key(tk::vk::F5);
        if (whileOpen) g.app.padsChanged(2);
        const tk::Panel& p = *g.form.Panelhelp;
        EXPECT_EQ(p.left(), 183);
        EXPECT_EQ(p.top(), 8);
        EXPECT_EQ(p.width(), 434);
        // Never down onto the title screen's panels, 124 below the field's top.
        EXPECT_EQ(p.height(), 113);
        EXPECT_LE(p.top() + p.height(), 176 - kFieldTop);
        EXPECT_EQ(g.form.focused(), g.form.Buttonhelp);
        const std::vector<std::string> padLines = {
            "Gamepad", "The D-pad or the stick steers", "A, B, X, Y start a game; Start pauses",
            "Back: help; Back with Start: quit", "Either shoulder button is Enter"};
        const tk::Button& close = *g.form.Buttonhelp;
        for (int k = screen::kFirstPadHelpLabel; k <= screen::kLastPadHelpLabel; ++k) {
            const tk::Label& l = g.form.Label(k);
            SCOPED_TRACE(l.caption());
            EXPECT_EQ(l.caption(), padLines[std::size_t(k - screen::kFirstPadHelpLabel)]);
            EXPECT_TRUE(l.visible());
            // In the pad's half, inside the panel, clear of "Close".
            EXPECT_GE(l.left(), 217);
            EXPECT_LE(l.left() + l.width(), 434 - 2);
            EXPECT_LE(l.top() + l.height(), 113 - 2);
            EXPECT_TRUE(l.left() >= close.left() + close.width() ||
                        l.top() + l.height() <= close.top());
        }
        // The keys' half inside the bevel is the laid-out panel's.
        const std::vector<std::uint32_t> laidOut = laidOutPanel(g.fonts);
        const Region keys = shot(g, 183, kFieldTop + 8, 217, 113);
        for (int y = 1; y < 112; ++y)
            for (int x = 1; x < 216; ++x)
                ASSERT_EQ(keys.at(x, y), laidOut[std::size_t(y) * 217 + x]) << x << "," << y;
        // Unplugged, the panel is the laid-out one again, still open.
        g.app.padsChanged(0);
        EXPECT_TRUE(p.visible());
        EXPECT_EQ(firstDifference(shot(g, 288, kFieldTop + 8, 217, 113), laidOut), "");
        // A shoulder button is Enter: it closes the help.
        g.key(tk::vk::Return);
        EXPECT_FALSE(p.visible());
    }
}
