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
    // The four rows above the bar would fall on the start strip: it shows
    // its own picture there.
    const tk::Picture& strip = f.pic(Pic::Image162);
    int above = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            if (pine.at(x, y) != pine.keyPixel()) {
                EXPECT_EQ(g.screenPixel(fp1.left() + x, 14 + y), rgb(strip, fp1.left() + x, 14 + y))
                    << x << "," << y;
                ++above;
            }
    EXPECT_GT(above, 0);
    // A fruit taller than the bar is cut at the bar's bottom edge: the
    // playfield below shows just as it does without the fruit.
    tk::Image& fp3 = f.FP(3); // Top 4: the banana's last rows reach y 56
    fp3.hide();
    std::vector<std::uint32_t> without;
    for (int y = 52; y < 56; ++y)
        for (int x = 0; x < 20; ++x) without.push_back(g.screenPixel(fp3.left() + x, y));
    fp3.setPicture(f.pic(Pic::p22));
    fp3.show();
    const tk::Picture& banana = fp3.picture();
    int below = 0;
    for (int y = 52; y < 56; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(g.screenPixel(fp3.left() + x, y), without[std::size_t((y - 52) * 20 + x)])
                << x << "," << y;
            below += banana.at(x, y - 18 - 4) != banana.keyPixel();
        }
    EXPECT_GT(below, 0);
}

TEST(Layout, ASpriteBeyondThePlayfieldsRightEdgeIsCutThere) {
    // In a window wider than the game the screen stands centred with the
    // window's black around it; a sprite that reaches past the playfield's
    // right edge must not spill onto that black.
    Game g(1000, 900, 700);
    TMainForm& f = g.form;
    ASSERT_GT(f.Panelspel->left(), 20);
    tk::Image& s = *g.w().Worm1[0].Sprite;
    const tk::Picture& seg = f.pic(Pic::Svans);
    s.setPicture(seg);
    s.setLeft(790);
    s.setTop(100);
    s.show();
    int spilt = 0;
    for (int x = 0; x < seg.width(); ++x)
        for (int y = 0; y < seg.height(); ++y) {
            const std::uint32_t shown = g.screenPixel(790 + x, 52 + 100 + y);
            const bool drawn = seg.at(x, y) != seg.keyPixel();
            if (790 + x < 800) {
                if (drawn) {
                    EXPECT_EQ(shown, rgb(seg, x, y)) << x << "," << y;
                }
            } else {
                EXPECT_EQ(shown, 0x000000u) << x << "," << y;
                spilt += drawn;
            }
        }
    EXPECT_GT(spilt, 20); // the part that would show if nothing cut it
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

TEST(Layout, EachStartCaptionRunsAcrossItsWholeSpanInsideItsClickArea) {
    Game g;
    TMainForm& f = g.form;
    const tk::Picture& strip = f.pic(Pic::Image162);
    // The white letters, where they cover most of a pixel; the wood and its
    // light top edge never come near white in blue.
    auto ink = [&](int x) {
        for (int y = 0; y < strip.height(); ++y) {
            const tk::Color c = tk::Color::fromPixel(strip.at(x, y));
            if (std::min({c.r, c.g, c.b}) >= 160) return true;
        }
        return false;
    };
    struct Caption {
        const char* text;
        tk::Image* area;
        int from, to;
    };
    const Caption captions[] = {
        {"F1 Red Vindle", f.Imageredworm, 7, 141},
        {"F2 Blue Vindle", f.Image163, 162, 303},
        {"F3 Fruit Vindle", f.Imagefruitworm, 324, 464},
        {"F4 Two Players", f.Imagetwoplayers, 485, 620},
        {"F5 Help", f.Imagehelp, 638, 704},
        {"F6 Quit", f.Image164, 724, 787},
    };
    std::vector<bool> inSpan(std::size_t(strip.width()), false);
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.text);
        EXPECT_LE(c.area->left(), c.from);
        EXPECT_GT(c.area->left() + c.area->width(), c.to);
        int first = -1, last = -1;
        for (int x = c.area->left(); x < c.area->left() + c.area->width(); ++x)
            if (ink(x)) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_GE(first, c.from);
        EXPECT_LE(first, c.from + 2);
        EXPECT_LE(last, c.to);
        EXPECT_GE(last, c.to - 2);
        for (int x = c.from; x <= c.to; ++x) inSpan[std::size_t(x)] = true;
    }
    // No letter stands outside the six spans, in a gap or right of the last.
    for (int x = 0; x < strip.width(); ++x)
        if (!inSpan[std::size_t(x)]) {
            EXPECT_FALSE(ink(x)) << x;
        }
}

namespace {

std::vector<std::string> names(const std::vector<const tk::Control*>& order) {
    std::vector<std::string> out;
    for (const tk::Control* c : order) out.push_back(c->name());
    return out;
}

void numberedNames(std::vector<std::string>& out, const char* prefix, int from, int to) {
    for (int k = from; from <= to ? k <= to : k >= to; k += from <= to ? 1 : -1)
        out.push_back(prefix + std::to_string(k));
}

} // namespace

TEST(Layout, ElementsAreDrawnInTheirOrder) {
    Game g;
    TMainForm& f = g.form;
    // The playfield: ground, bodies, obstacles, food, worm 1's head over
    // them, the spiders, death pictures, the labels and explosions, the
    // pause label, then the help panel over everything.
    std::vector<std::string> field{"back"};
    numberedNames(field, "Image", 2, 100);
    numberedNames(field, "Image", 101, 160);
    for (int k : {10, 1, 2, 3, 8, 6, 5, 4, 9, 7}) field.push_back("P" + std::to_string(k));
    for (const char* n :
         {"Image1", "SpindelBild", "SpindelBild2", "Dod2", "Dod1", "GameOverText", "Tio"})
        field.push_back(n);
    numberedNames(field, "expl", 1, 4);
    field.push_back("Paus");
    field.push_back("Panelhelp");
    EXPECT_EQ(names(f.PanelBana->drawOrder()), field);

    std::vector<std::string> bar{"Image161", "Label3", "LevelText", "Label2",
                                 "Image201", "Label4", "Label5"};
    numberedNames(bar, "FP", 10, 1);
    for (const char* n : {"PoangText", "Panel6", "PanelLiv", "Panel7", "Panel8", "Panel2"})
        bar.push_back(n);
    EXPECT_EQ(names(f.PanelText->drawOrder()), bar);

    const std::vector<std::string> strip{"Image162",       "Imageredworm",    "Image163",
                                         "Imagefruitworm", "Imagetwoplayers", "Imagehelp",
                                         "Image164"};
    EXPECT_EQ(names(f.PanelKnappar->drawOrder()), strip);
    const std::vector<std::string> screen{"PanelBana", "PanelKnappar", "PanelText",
                                          "Panel3",    "PanelOm",      "HighPanel"};
    EXPECT_EQ(names(f.Panelspel->drawOrder()), screen);
    // The pools' sprites are the ones in that order: worm 1's head is
    // Image1, drawn over the food, and worm 2's head Image51 among the bodies.
    EXPECT_EQ(g.w().Worm1[0].Sprite, &f.Image(1));
    EXPECT_EQ(g.w().Worm2[0].Sprite, &f.Image(51));
}

TEST(Layout, EachTextHasItsFace) {
    using tk::Face;
    Game g;
    TMainForm& f = g.form;
    struct Case {
        tk::Label* label;
        Face face;
        int size;
        bool bold, italic;
        tk::Color colour;
        bool transparent;
    };
    const tk::Color white = tk::colors::white, text = tk::colors::text, grey = tk::colors::grey;
    std::vector<Case> cases = {
        {&f.Label(3), Face::Rounded, 19, true, false, white, true},
        {f.LevelText, Face::Rounded, 19, true, false, white, true},
        {&f.Label(2), Face::Rounded, 19, true, false, white, true},
        {&f.Label(4), Face::Rounded, 16, true, false, white, true},
        {&f.Label(5), Face::Rounded, 8, true, false, white, true},
        {f.PoangText, Face::Rounded, 19, false, true, white, true},
        {f.GameOverText, Face::Rounded, 35, true, false, white, true},
        {f.Tio, Face::Rounded, 21, true, false, white, true},
        {f.Paus, Face::Rounded, 35, true, false, white, true},
        {&f.Label(8), Face::Sans, 11, false, false, text, false},
        {&f.Label(9), Face::Sans, 11, false, false, text, false},
        {&f.Label(10), Face::Sans, 11, false, false, text, false},
        {&f.Label(11), Face::Sans, 11, true, false, text, false},
        {&f.Label(6), Face::Sans, 11, false, false, text, true},
        {&f.Label(7), Face::Sans, 11, false, false, text, true},
        {&f.Label(12), Face::Sans, 11, true, false, text, false},
        {&f.Label(26), Face::Sans, 11, true, false, text, false},
        {&f.Label(23), Face::Sans, 11, false, false, text, false},
        {&f.Label(24), Face::Sans, 11, false, false, text, false},
        {&f.Label(25), Face::Sans, 11, false, false, text, false},
    };
    for (int k = 13; k <= 22; ++k)
        cases.push_back(
            {&f.Label(k), Face::Script, 16, false, false, k == 22 ? white : grey, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label->name());
        EXPECT_EQ(c.label->font(), (tk::FontSpec{c.face, c.size, c.bold, c.italic}));
        EXPECT_EQ(c.label->fontColor(), c.colour);
        EXPECT_EQ(c.label->transparent, c.transparent);
    }
    // Opaque labels fill their box: the panel's face colour, black behind the ranks.
    for (int k : {8, 9, 10, 11}) EXPECT_EQ(f.Label(k).color, tk::colors::face) << k;
    for (int k = 13; k <= 22; ++k) EXPECT_EQ(f.Label(k).color, tk::colors::black) << k;
    EXPECT_EQ(f.HighList->font, (tk::FontSpec{Face::Fixed, 16, false, false}));
    EXPECT_EQ(f.HighList->fontColor, grey);
    EXPECT_EQ(f.Panel5->font, (tk::FontSpec{Face::Sans, 11, true, false}));
    EXPECT_EQ(f.Buttonhelp->font, (tk::FontSpec{Face::Sans, 11, false, false}));
}

// Every face, size and style on the screen is drawn from a committed sheet:
// one the tool did not make would stop the game where it is first shown.
TEST(Layout, EveryTextOfTheScreenHasItsGlyphSheet) {
    Game g;
    std::vector<tk::FontSpec> used;
    std::vector<const tk::Control*> todo{&g.form};
    while (!todo.empty()) {
        const tk::Control* c = todo.back();
        todo.pop_back();
        todo.insert(todo.end(), c->children().begin(), c->children().end());
        if (auto* l = dynamic_cast<const tk::Label*>(c)) used.push_back(l->font());
        if (auto* p = dynamic_cast<const tk::Panel*>(c)) used.push_back(p->font);
        if (auto* b = dynamic_cast<const tk::Button*>(c)) used.push_back(b->font);
        if (auto* e = dynamic_cast<const tk::Edit*>(c)) used.push_back(e->font);
        if (auto* l = dynamic_cast<const tk::ListBox*>(c)) used.push_back(l->font);
    }
    for (const tk::FontSpec& s : used) {
        SCOPED_TRACE(tk::sheetName(s));
        tk::Picture p;
        ASSERT_NO_THROW(p = g.fonts.render(s, "Ag10"));
        EXPECT_FALSE(p.empty());
    }
}
