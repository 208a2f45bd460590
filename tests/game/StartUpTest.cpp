// Start-up: the title screen with every timer in its start state.
#include "tests/game/GameFixture.h"

using namespace world;
using testing_game::Game;

TEST(StartUp, LeavesTheIdleTitleScreen) {
    Game g;
    TMainForm& f = g.form;
    EXPECT_EQ(g.w().GameMode, gmIdle);
    EXPECT_EQ(g.w().WormLength, 1);
    EXPECT_EQ(g.w().Lives, 1);
    EXPECT_EQ(g.w().PopupTicks, 0);
    EXPECT_EQ(g.w().Level, 0);
    EXPECT_EQ(g.w().Score, 0);
    EXPECT_EQ(g.w().Direction1, 0);
    EXPECT_EQ(g.w().Direction2, 0);
    EXPECT_EQ(f.PanelBana->height(), 540);
    EXPECT_FALSE(g.w().Worm1[0].Sprite->visible());
    EXPECT_FALSE(g.w().Worm2[0].Sprite->visible());
    // Food is kept visible but parked at 840, beyond the 800 columns of the game screen.
    for (const FoodSlot& food : g.w().Foods) {
        EXPECT_EQ(food.Sprite->left(), 840);
        EXPECT_TRUE(food.Sprite->visible());
    }
    EXPECT_TRUE(f.PanelOm->visible());
    EXPECT_TRUE(f.HighPanel->visible());
    EXPECT_FALSE(f.PanelLiv->visible());
    EXPECT_FALSE(f.Paus->visible());
    EXPECT_FALSE(f.GameOverText->visible());
    EXPECT_FALSE(f.Panelhelp->visible());
    EXPECT_EQ(f.Label(12).caption(), "Write Your Name:");
    EXPECT_FALSE(f.HighText->enabled());
    EXPECT_FALSE(f.keyPreview);
    EXPECT_EQ(f.focused(), nullptr);
    EXPECT_EQ(f.SpindelBild->top(), -43);
    // The position is random, so only its range, 0 to 799, is checked here; the seeding test below
    // checks the exact value.
    EXPECT_GE(f.SpindelBild2->left(), 0);
    EXPECT_LT(f.SpindelBild2->left(), 800);
    EXPECT_EQ(g.w().Activated, 1);

    // The timer is held by reference, so the loop reads the form's own timers, and the form must
    // outlive the table.
    struct TimerState {
        const tk::Timer& t;
        int interval;
        bool enabled;
    };
    const TimerState timers[] = {
        {f.MainTimer, 100, false},     {f.SegTimer, 3000, true},     {f.GameOverTimer, 50, true},
        {f.SpindelTimer, 100, false},  {f.SpindelTimer2, 100, true}, {f.DodTimer, 400, true},
        {f.HighScoreTimer, 200, true}, {f.Timermusik, 2000, true},
    };
    for (const TimerState& t : timers) {
        EXPECT_EQ(t.t.interval(), t.interval) << t.t.name();
        EXPECT_EQ(t.t.enabled(), t.enabled) << t.t.name();
    }
}

TEST(StartUp, PoolsAreBoundAndTheTwoWormsShareTheirSprites) {
    Game g;
    TMainForm& f = g.form;
    // Images are numbered from 1 and the arrays from 0: images 1 to 100 serve the worms and 101 to
    // 160 the obstacles.
    for (int k = 0; k < 100; ++k) EXPECT_EQ(g.w().Worm1[k].Sprite, &f.Image(k + 1));
    // Worm 2 has no images of its own. Worm2[0] and Worm1[50] both point to Image(51), so moving
    // one segment moves the other.
    for (int k = 0; k < 50; ++k) EXPECT_EQ(g.w().Worm2[k].Sprite, g.w().Worm1[k + 50].Sprite);
    for (int k = 0; k < 60; ++k) EXPECT_EQ(g.w().Obstacles[k].Sprite, &f.Image(k + 101));
    for (int k = 1; k <= 160; ++k) EXPECT_TRUE(f.Image(k).transparent()) << k;
    for (int k = 0; k < 10; ++k) {
        // Sprite and picture numbers differ by ten: Foods[0] is sprite P1 with picture p11, and
        // Foods[9] is P10 with p20.
        const std::string n = std::to_string(k + 1), pn = std::to_string(k + 11);
        EXPECT_EQ(g.w().Foods[k].Sprite->name(), std::string("P").append(n));
        EXPECT_TRUE(g.w().Foods[k].Sprite->picture().sameAs(
            f.Pictures.byName(std::string("p").append(pn))));
        EXPECT_EQ(g.w().BannerFoods[k].Sprite->name(), std::string("FP").append(n));
        // Banner foods 0 to 4 start with MovingLeft false, 5 to 9 with it true.
        EXPECT_EQ(g.w().BannerFoods[k].MovingLeft, k >= 5);
    }
}

TEST(StartUp, OnlyTheFirstActivationActs) {
    Game g;
    // Start-up leaves this timer on, so switching it off by hand shows whether a second activation
    // repeats the start-up work.
    g.form.HighScoreTimer.setEnabled(false);
    g.app.activate(); // back from another program
    EXPECT_FALSE(g.form.HighScoreTimer.enabled());
    EXPECT_EQ(g.w().Activated, 1);
}

TEST(StartUp, TheGameScreenIsCentredAlsoInASmallWindow) {
    struct Case {
        int w, h, left, top;
    };
    // Offsets are half the difference, rounded down also below zero: 1281 gives 481 / 2 = 240, but
    // 799 gives -1, where plain integer division would give 0.
    for (Case c : {Case{800, 600, 0, 0}, Case{1024, 768, 112, 84}, Case{1281, 1023, 240, 211},
                   Case{640, 480, -80, -60}, Case{799, 599, -1, -1}}) {
        Game g(1000, c.w, c.h);
        EXPECT_EQ(g.form.Panelspel->left(), c.left) << c.w << "x" << c.h;
        EXPECT_EQ(g.form.Panelspel->top(), c.top) << c.w << "x" << c.h;
    }
}

TEST(StartUp, EscapeAndF6CloseTheWindow) {
    // The first key leaves its application terminated, so the second needs a fresh game.
    for (int key : {tk::vk::Escape, tk::vk::F6}) {
        Game g;
        g.key(key);
        EXPECT_TRUE(g.app.terminated()) << key;
    }
}

TEST(StartUp, TheGeneratorIsSeededFromTheClockBeforeTheWalkingSpiderIsPlaced) {
    // The manual clock seeds with the time of start-up; the spider's Left is
    // the first draw of that sequence, and nothing else has drawn yet.
    for (std::int64_t startMs : {1, 1000, 4321, 86'400'000}) {
        Game g(startMs);
        // This twin generator must repeat the game's draws in the same order, so expected(800) has
        // to come before next().
        RandomGenerator expected{std::uint64_t(startMs)};
        EXPECT_EQ(g.form.SpindelBild2->left(), expected(800)) << "started at " << startMs;
        // Equal next values show that start-up drew exactly once; one more draw would shift the
        // sequence.
        EXPECT_EQ(g.w().random.next(), expected.next()) << "started at " << startMs;
    }
}
