// Starting a game: the four modes by key and by click, the board that the
// setup leaves, where obstacles may land, and the order of the draws.
#include "tests/game/GameFixture.h"

#include <algorithm>
#include <set>

using namespace world;
using screen::Pic;
using testing_game::Game;

namespace {

struct Mode {
    std::int32_t mode;
    int key;
    int captionX; // a point inside its caption on the start strip
    const char* name;
};
const Mode kModes[] = {
    {gmRedWorm, tk::vk::F1, 72, "red"},
    {gmBlueWorm, tk::vk::F2, 231, "blue"},
    {gmFruitWorm, tk::vk::F3, 392, "fruit"},
    {gmTwoPlayer, tk::vk::F4, 553, "two players"},
};

bool shows(Game& g, const tk::Image& s, Pic p) {
    return s.picture().sameAs(g.form.pic(p));
}

// The picture an obstacle of this kind and heading takes at the board setup.
Pic obstaclePicture(const ObstacleSlot& o) {
    switch (o.Kind) {
    case 2:
        return Pic::HinderBild3;
    case 3:
        return Pic::HinderBild5;
    case 4:
        return Pic::Hinderbild6;
    default:
        break;
    }
    switch (o.Heading) {
    case 1:
        return Pic::HinderBild9;
    case 3:
        return Pic::HinderBild11;
    case 4:
        return Pic::HinderBild13;
    default:
        return Pic::HinderBild;
    }
}

bool innerColumn(int left, int width) {
    return left % 20 == 0 && left >= 80 && left <= width - 80;
}
bool innerRow(int top, int height) {
    return top % 20 == 0 && top >= 80 && top <= height - 80;
}

// Kind, heading, cell and picture of one obstacle as the board setup leaves it.
void expectPlacedObstacle(Game& g, const ObstacleSlot& o, int height, int slot) {
    const int width = 800, left = o.Sprite->left(), top = o.Sprite->top();
    SCOPED_TRACE(testing::Message()
                 << "obstacle " << slot << " kind " << o.Kind << " heading " << o.Heading << " at "
                 << left << "," << top << ", height " << height);
    ASSERT_GE(o.Kind, 1);
    ASSERT_LE(o.Kind, 4);
    EXPECT_FALSE(o.Sprite->visible());
    EXPECT_TRUE(shows(g, *o.Sprite, obstaclePicture(o)));
    if (o.Kind != 1) {
        EXPECT_EQ(o.Heading, 0);
    }
    switch (o.Kind == 1 ? o.Heading : 0) {
    case 1: // moves up from the bottom row
        EXPECT_TRUE(innerColumn(left, width));
        EXPECT_EQ(top, height - 20);
        break;
    case 2: // moves right from the left column
        EXPECT_EQ(left, 0);
        EXPECT_TRUE(innerRow(top, height));
        break;
    case 3: // moves down from the top row
        EXPECT_TRUE(innerColumn(left, width));
        EXPECT_EQ(top, 0);
        break;
    case 4: // moves left from the right column
        EXPECT_EQ(left, width - 20);
        EXPECT_TRUE(innerRow(top, height));
        break;
    default:
        if (o.Kind == 1) {
            EXPECT_GE(o.Heading, 5);
            EXPECT_LE(o.Heading, 8);
        }
        EXPECT_TRUE(innerColumn(left, width));
        EXPECT_TRUE(innerRow(top, height));
    }
    // Worm 1 runs along row 20 and worm 2 along row height - 40.
    EXPECT_NE(top, 20);
    EXPECT_NE(top, height - 40);
}

// Everything the new game and its board setup leave, for a game of `mode`.
void expectNewGame(Game& g, std::int32_t mode) {
    TMainForm& f = g.form;
    World& w = g.w();
    const bool blue = mode == gmBlueWorm, two = mode == gmTwoPlayer;
    const int height = 540;

    EXPECT_EQ(w.GameMode, mode);
    EXPECT_EQ(w.Level, 1);
    EXPECT_EQ(w.Score, 0);
    EXPECT_EQ(w.Lives, 4);
    EXPECT_EQ(w.WormLength, two ? 10 : 2);
    EXPECT_EQ(w.Direction1, dirRight);
    EXPECT_EQ(w.Direction2, dirLeft);
    EXPECT_TRUE(w.HeadPhase);
    EXPECT_EQ(w.HeadPhaseTicks, 0);
    EXPECT_EQ(f.PanelBana->height(), height);
    EXPECT_EQ(f.PoangText->caption(), "0");

    EXPECT_FALSE(f.PanelOm->visible());
    EXPECT_FALSE(f.HighPanel->visible());
    EXPECT_FALSE(f.GameOverText->visible());
    EXPECT_FALSE(f.Paus->visible());
    EXPECT_FALSE(f.Tio->visible());
    EXPECT_FALSE(f.Dod1->visible());
    EXPECT_FALSE(f.Dod2->visible());
    EXPECT_TRUE(f.PanelLiv->visible());
    EXPECT_TRUE(f.MainTimer.enabled());
    EXPECT_FALSE(f.GameOverTimer.enabled());
    EXPECT_FALSE(f.HighScoreTimer.enabled());

    const tk::Image& head1 = *w.Worm1[0].Sprite;
    EXPECT_TRUE(head1.visible());
    EXPECT_EQ(head1.left(), 0);
    EXPECT_EQ(head1.top(), 20);
    EXPECT_EQ(w.Worm1[0].Direction, dirRight);
    EXPECT_TRUE(shows(g, head1, blue ? Pic::HuvudHB : Pic::HuvudH));
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(shows(g, f.FH(k), blue ? Pic::HuvudHB : Pic::HuvudH)) << "FH" << k;

    const tk::Image& head2 = *w.Worm2[0].Sprite;
    if (two) {
        EXPECT_TRUE(head2.visible());
        EXPECT_EQ(head2.left(), 780);
        EXPECT_EQ(head2.top(), height - 40);
        EXPECT_EQ(w.Worm2[0].Direction, dirLeft);
        EXPECT_TRUE(shows(g, head2, Pic::HuvudVB));
    } else {
        EXPECT_FALSE(head2.visible());
    }

    // Every other segment is parked; Worm1 50..99 are Worm2's sprites.
    for (int k = 1; k <= 99; ++k) {
        if (two && k == 50) continue;
        const tk::Image& s = *w.Worm1[k].Sprite;
        EXPECT_FALSE(s.visible()) << "segment " << k;
        EXPECT_EQ(s.left(), -41) << "segment " << k;
        EXPECT_EQ(s.top(), -41) << "segment " << k;
    }
    std::set<const void*> fruitSeen;
    for (int k = 1; k <= 99; ++k) {
        const tk::Image& s = *w.Worm1[k].Sprite;
        switch (mode) {
        case gmRedWorm:
            EXPECT_TRUE(shows(g, s, Pic::Svans)) << k;
            break;
        case gmBlueWorm:
            EXPECT_TRUE(shows(g, s, Pic::Svans2)) << k;
            break;
        case gmFruitWorm: {
            auto food = std::find_if(w.Foods.begin(), w.Foods.end(), [&](const FoodSlot& fs) {
                return fs.Sprite->picture().sameAs(s.picture());
            });
            EXPECT_NE(food, w.Foods.end()) << "segment " << k << " shows no food's picture";
            if (food != w.Foods.end()) fruitSeen.insert(&*food);
            EXPECT_EQ(s.height(), s.picture().height()) << k;
            break;
        }
        case gmTwoPlayer:
            if (k <= 49) {
                EXPECT_TRUE(shows(g, s, k % 2 == 0 ? Pic::Svans : Pic::Svans3)) << k;
                EXPECT_TRUE(shows(g, *w.Worm2[k].Sprite, k % 2 == 0 ? Pic::Svans2 : Pic::Svans4))
                    << k;
            }
            break;
        }
    }
    if (mode == gmFruitWorm) {
        EXPECT_GT(fruitSeen.size(), 3u) << "the fruit are drawn at random";
    }

    for (int k = 0; k < 10; ++k) {
        const FoodSlot& food = w.Foods[k];
        EXPECT_TRUE(food.Sprite->visible()) << "food " << k;
        EXPECT_EQ(food.Sprite->left(), -31) << "food " << k;
        EXPECT_EQ(food.Sprite->top(), -31) << "food " << k;
        EXPECT_EQ(food.NeedsPlacement, 1) << "food " << k;
        std::string bannerName = "p";
        bannerName += std::to_string(k + 11);
        EXPECT_TRUE(f.FP(k + 1).visible()) << "FP" << k + 1;
        EXPECT_TRUE(f.FP(k + 1).picture().sameAs(f.Pictures.byName(bannerName))) << "FP" << k + 1;
    }

    for (int j = 0; j < 60; ++j) expectPlacedObstacle(g, w.Obstacles[j], height, j);
}

} // namespace

TEST(NewGame, EachModeStartsByItsKeyAndByItsCaption) {
    for (const Mode& m : kModes)
        for (bool byClick : {false, true}) {
            SCOPED_TRACE(testing::Message() << m.name << (byClick ? " by click" : " by key"));
            Game g;
            g.clearSounds();
            if (byClick)
                g.clickScreen(m.captionX, 9);
            else
                g.key(m.key);
            expectNewGame(g, m.mode);
            EXPECT_EQ(g.sounds(), (std::vector<std::string>{"stop sunfun", "replay Masken",
                                                            "replay Bikebell"}));
        }
}

TEST(NewGame, ObstaclesLandOnlyOnTheirCellsAtFullAndLeastHeight) {
    struct Case {
        int height, innerTopMax, bottomRow;
    };
    for (Case c : {Case{540, 460, 520}, Case{200, 120, 180}}) {
        Game g;
        g.key(tk::vk::F1);
        g.form.PanelBana->setHeight(c.height);
        int leftMin = 800, leftMax = 0, topMin = 800, topMax = 0;
        std::set<int> kinds, headings;
        for (std::uint64_t seed = 1; seed <= 300; ++seed) {
            g.w().random.seed_with(seed);
            g.app.dispatch([&] { g.form.SetupBoard(); });
            for (int j = 0; j < 60; ++j) {
                const ObstacleSlot& o = g.w().Obstacles[j];
                expectPlacedObstacle(g, o, c.height, j);
                kinds.insert(o.Kind);
                if (o.Kind == 1) headings.insert(o.Heading);
                if (o.Kind != 1 || o.Heading >= 5) {
                    leftMin = std::min(leftMin, o.Sprite->left());
                    leftMax = std::max(leftMax, o.Sprite->left());
                    topMin = std::min(topMin, o.Sprite->top());
                    topMax = std::max(topMax, o.Sprite->top());
                }
            }
            if (testing::Test::HasFailure()) return; // one board's worth of messages is enough
        }
        // Over so many boards every inner cell's edge is reached.
        EXPECT_EQ(leftMin, 80);
        EXPECT_EQ(leftMax, 720);
        EXPECT_EQ(topMin, 80);
        EXPECT_EQ(topMax, c.innerTopMax);
        EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
        EXPECT_EQ(headings, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        // Worm 2 starts two rows above the bottom, also on a low playfield.
        g.w().GameMode = gmTwoPlayer;
        g.app.dispatch([&] { g.form.SetupBoard(); });
        EXPECT_EQ(g.w().Worm2[0].Sprite->top(), c.bottomRow - 20);
    }
}

// The draws of a board in each mode, replayed on a generator of our own in
// their order: one per segment of a fruit worm, then per obstacle its kind,
// Left, Top, each redraw, and a heading for kind 1. No other mode draws for
// its worms.
TEST(NewGame, TheBoardDrawsItsRandomNumbersInTheirOrder) {
    const std::uint64_t seed = 20240611;
    const int width = 800, height = 540;
    for (const Mode& m : kModes) {
        SCOPED_TRACE(m.name);
        Game g;
        // Foods show other pictures than at binding: a segment copies what
        // its food shows now.
        const Pic twinkled[10] = {Pic::P21, Pic::p22, Pic::p23, Pic::p24, Pic::p25,
                                  Pic::p26, Pic::p27, Pic::p28, Pic::p29, Pic::p30};
        for (int k = 0; k < 10; ++k) g.w().Foods[k].Sprite->setPicture(g.form.pic(twinkled[k]));
        g.w().random.seed_with(seed);
        g.key(m.key);

        RandomGenerator r(0);
        r.seed_with(seed);
        if (m.mode == gmFruitWorm)
            for (int k = 1; k <= 99; ++k) {
                const int food = r(10);
                EXPECT_TRUE(
                    g.w().Worm1[k].Sprite->picture().sameAs(g.w().Foods[food].Sprite->picture()))
                    << "segment " << k << " should show food " << food;
            }
        for (int j = 0; j < 60; ++j) {
            const ObstacleSlot& o = g.w().Obstacles[j];
            const int kind = r(4) + 1;
            int left = r(width - 20), top = r(height - 20);
            while (!innerColumn(left, width)) left = r(width - 20);
            while (!innerRow(top, height)) top = r(height - 20);
            const int heading = kind == 1 ? r(8) + 1 : 0;
            if (heading == 1) top = height - 20;
            if (heading == 2) left = 0;
            if (heading == 3) top = 0;
            if (heading == 4) left = width - 20;
            EXPECT_EQ(o.Kind, kind) << "obstacle " << j;
            EXPECT_EQ(o.Heading, heading) << "obstacle " << j;
            EXPECT_EQ(o.Sprite->left(), left) << "obstacle " << j;
            EXPECT_EQ(o.Sprite->top(), top) << "obstacle " << j;
            if (testing::Test::HasFailure()) return; // the rest would only follow from it
        }
        // And nothing is drawn after the last obstacle.
        EXPECT_EQ(g.w().random.next(), r.next());
    }
}

// What a game in progress looks like from the outside, so a new one must
// put every bit of it back.
struct Played : Game {
    Played() {
        key(tk::vk::F1);
        for (int t = 0; t < 5; ++t) tick();
        w().Level = 12;
        w().Score = 4321;
        w().Lives = 2;
        w().WormLength = 37;
        form.PanelBana->setHeight(400);
        form.PoangText->setCaption("4321");
        form.Tio->show();
        key(tk::vk::Down);
    }
};

TEST(NewGame, AModeChosenDuringAGameStartsOverAtOnce) {
    for (const Mode& m : kModes) {
        SCOPED_TRACE(m.name);
        Played g;
        g.key(m.key);
        expectNewGame(g, m.mode);
        // The first tick moves the fresh head one cell to the right.
        g.tick();
        EXPECT_EQ(g.w().Worm1[0].Sprite->left(), 20);
        EXPECT_EQ(g.w().Worm1[0].Sprite->top(), 20);
    }
}

TEST(NewGame, ANewGameDuringAPauseHidesPauseAndRuns) {
    Played g;
    g.key('P');
    ASSERT_TRUE(g.form.Paus->visible());
    ASSERT_FALSE(g.form.MainTimer.enabled());
    g.key(tk::vk::F2);
    expectNewGame(g, gmBlueWorm);
    g.advance(100);
    EXPECT_EQ(g.w().Worm1[0].Sprite->left(), 20);
}

// The game-over screen, with the name field open for a score good enough.
struct GameOver : Played {
    GameOver() {
        w().Score = 99999;
        w().Lives = 1;
        app.dispatch([&] { form.LoseLifeOrEndGame(); });
    }
};

TEST(NewGame, AModeChosenOnTheGameOverScreenHidesItsPanels) {
    struct Case {
        bool byClick, keyPreview;
    };
    for (Case c : {Case{true, false}, Case{true, true}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.byClick ? "click" : "key") << ", key preview " << c.keyPreview);
        GameOver g;
        g.form.keyPreview = c.keyPreview;
        ASSERT_TRUE(g.form.HighPanel->visible());
        ASSERT_TRUE(g.form.GameOverText->visible());
        ASSERT_EQ(g.form.focused(), g.form.HighText);
        if (c.byClick)
            g.clickScreen(kModes[3].captionX, 9);
        else
            g.key(tk::vk::F4);
        expectNewGame(g, gmTwoPlayer);
        // The name entry is abandoned: the keys steer the worm again.
        EXPECT_EQ(g.form.focused(), nullptr);
        g.key(tk::vk::Up);
        EXPECT_EQ(g.w().Direction1, dirUp);
    }
}

TEST(NewGame, WithTheNameFieldFocusedTheModeKeysReachOnlyTheField) {
    GameOver g;
    ASSERT_FALSE(g.form.keyPreview);
    g.key(tk::vk::F1);
    EXPECT_TRUE(g.form.HighPanel->visible());
    EXPECT_FALSE(g.form.MainTimer.enabled());
    EXPECT_EQ(g.w().Lives, 0);
}
