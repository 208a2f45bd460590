// What the player sees: the title screen rendered headless and compared,
// region by region, with the layout and its pictures.
#include "tests/game/GameFixture.h"

using screen::Pic;
using testing_game::Game;

namespace {

std::uint32_t rgb(const tk::Picture& p, int x, int y) {
    return p.at(x, y) & 0xFFFFFF;
}

// How many pixels of a picture drawn opaque at (x, y) of the game screen
// differ from what is on screen: 0 when the region shows that picture.
int differences(Game& g, const tk::Picture& p, int x, int y, int w, int h) {
    tk::Canvas& c = g.render();
    int ox = g.form.Panelspel->left(), oy = g.form.Panelspel->top(), n = 0;
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            n += (c.at(ox + x + xx, oy + y + yy) & 0xFFFFFF) != rgb(p, xx, yy);
    return n;
}

} // namespace

TEST(Layout, TheTitleScreenShowsEachRegionWhereItBelongs) {
    Game g;
    g.advance(100); // the first walking-spider event
    TMainForm& f = g.form;
    // The start strip, whole, at the top-left of the game screen.
    EXPECT_EQ(differences(g, f.pic(Pic::Image162), 0, 0, 800, 18), 0);
    // The top bar's stone where no label or separator stands (x 520..598 is
    // clear of "FOOD LEFT:" and the banner fruit start right of 414...575,
    // so take the strip between the score separator and "Vindle").
    for (int y = 0; y < 31; ++y)
        EXPECT_EQ(g.screenPixel(678, 18 + y), rgb(f.pic(Pic::Image161), 678, y)) << y;
    // The black separator under the bar, then the ground from y 52.
    EXPECT_EQ(g.screenPixel(10, 50), 0x000000u);
    for (auto [x, y] : {std::pair{5, 5}, {40, 100}, {790, 530}, {400, 20}})
        EXPECT_EQ(g.screenPixel(x, 52 + y), rgb(f.pic(Pic::back), x, y)) << x << "," << y;
    // The about panel with its logo, the high-score panel with its picture.
    EXPECT_EQ(g.screenPixel(80 + 3, 176 + 3), 0xC0C0C0u);
    EXPECT_EQ(differences(g, f.pic(Pic::Image202), 80 + 25, 176 + 16, 230, 100), 0);
    EXPECT_EQ(g.screenPixel(448 + 3, 176 + 3), 0xC0C0C0u);
    // The picture shows around the black field on which the list stands.
    EXPECT_EQ(differences(g, f.pic(Pic::Image203), 448 + 24, 176 + 16, 240, 40), 0);
    EXPECT_EQ(g.screenPixel(448 + 240, 176 + 70), 0x000000u);
    // The help panel is hidden: the ground shows where it would stand.
    EXPECT_EQ(g.screenPixel(288 + 100, 52 + 8 + 100), rgb(f.pic(Pic::back), 388, 108));
    // The walking spider at the top edge of the playfield, alone.
    EXPECT_TRUE(f.SpindelBild2->visible());
    EXPECT_FALSE(f.SpindelBild->visible());
    const int sx = f.SpindelBild2->left();
    int drawn = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (sx + x >= 0 && sx + x < 800)
                drawn += g.screenPixel(sx + x, 52 + y) != rgb(f.pic(Pic::back), sx + x, y);
    EXPECT_GT(drawn, 3);
}

TEST(Layout, ATransparentSpriteShowsTheGroundExactlyWhereItsPictureHasTheKeyColour) {
    Game g;
    tk::Image& s = *g.w().Obstacles[0].Sprite; // transparent from the binding
    const tk::Picture& p = g.form.pic(Pic::HinderBild);
    s.setPicture(p);
    s.setLeft(200);
    s.setTop(300);
    s.show();
    g.form.PanelOm->hide();
    const tk::Picture& ground = g.form.pic(Pic::back);
    int keyed = 0, drawn = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const std::uint32_t shown = g.screenPixel(200 + x, 52 + 300 + y);
            if (p.at(x, y) == p.keyPixel()) {
                EXPECT_EQ(shown, rgb(ground, 200 + x, 300 + y)) << x << "," << y;
                ++keyed;
            } else {
                EXPECT_EQ(shown, rgb(p, x, y)) << x << "," << y;
                ++drawn;
            }
        }
    EXPECT_GT(keyed, 0);
    EXPECT_GT(drawn, 0);
}

TEST(Layout, WhatReachesOutsideItsPanelIsCut) {
    Game g;
    g.form.NewGame(); // the banner fruit get their pictures
    g.form.MainTimer.setEnabled(false);
    TMainForm& f = g.form;
    // FP1 stands at Top -4 with the pineapple (33 high): its top four rows
    // are above the bar and cut; bar row 0 shows picture row 4.
    tk::Image& fp1 = f.FP(1);
    ASSERT_EQ(fp1.top(), -4);
    fp1.setPicture(f.pic(Pic::P21)); // the large pineapple fills its picture
    const tk::Picture& pine = fp1.picture();
    for (tk::Image* other : {&f.FP(2), &f.FP(6), &f.FP(7), &f.FP(8)}) other->hide();
    int checked = 0;
    for (int x = 0; x < 20; ++x)
        if (pine.at(x, 4) != pine.keyPixel()) {
            EXPECT_EQ(g.screenPixel(fp1.left() + x, 18), rgb(pine, x, 4)) << x;
            ++checked;
        }
    EXPECT_GT(checked, 0);
    // A tall fruit is cut at the bar's bottom edge: below it the black
    // separator shows, not the fruit.
    tk::Image& fp3 = f.FP(3); // Top 4, 19 high: fits; give it the banana
    fp3.setPicture(f.pic(Pic::p22));
    for (int x = 0; x < 20; ++x) EXPECT_EQ(g.screenPixel(fp3.left() + x, 49), 0x000000u) << x;
    // A sprite beyond the playfield's right edge is cut there.
    tk::Image& head = *g.w().Worm1[0].Sprite;
    head.setLeft(790);
    head.setTop(100);
    head.setPicture(f.pic(Pic::Svans));
    EXPECT_EQ(g.screenPixel(799, 52 + 110), rgb(f.pic(Pic::Svans), 9, 10));
    EXPECT_EQ(g.render().width(), 800);
}

TEST(Layout, ALoweredPlayfieldShowsTheTopOfTheGroundAndBlackBelow) {
    Game g;
    g.form.PanelBana->setHeight(500);
    const tk::Picture& ground = g.form.pic(Pic::back);
    EXPECT_EQ(g.screenPixel(30, 52 + 499), rgb(ground, 30, 499));
    EXPECT_EQ(g.screenPixel(30, 52 + 500), 0x000000u);
    EXPECT_EQ(g.screenPixel(30, 52 + 539), 0x000000u);
    // The title panels belong to the game screen and keep their size.
    EXPECT_EQ(g.form.PanelOm->height(), 361);
    EXPECT_EQ(g.screenPixel(80 + 10, 176 + 360), 0x808080u); // its dark bevel edge
}

TEST(Layout, CaptionsAndLabelsAreTheGamesOwn) {
    Game g;
    TMainForm& f = g.form;
    struct Case {
        tk::Label* label;
        const char* caption;
    };
    const Case cases[] = {
        {&f.Label(3), "LIVES:"},
        {f.LevelText, "LEVEL:"},
        {&f.Label(2), "FOOD LEFT:"},
        {&f.Label(4), "Vindle"},
        {&f.Label(5), "IV"},
        {f.PoangText, "0"},
        {f.Paus, "Pause"},
        {f.Tio, "10"},
        {&f.Label(8), "Eat up all eatable food"},
        {&f.Label(9), "You steer Vindle with the arrow-keys"},
        {&f.Label(10), "Player two steer with S, Z, X, C"},
        {&f.Label(11), "Good Luck!"},
        {&f.Label(26), "Help"},
        {&f.Label(23), "Eat up all eatable food"},
        {&f.Label(22), "10"},
        {&f.Label(13), "1"},
        {f.GameOverText, "GAME OVER - LEVEL 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.label->caption(), c.caption) << c.label->name();
    EXPECT_EQ(f.Buttonhelp->caption, "Close");
    EXPECT_EQ(f.Panel5->caption, "Help");
    EXPECT_EQ(f.Label(22).fontColor(), tk::colors::white); // the highlight as laid out
}
