// The idle animation: every GameOverTimer event first gives the spider its
// chance, then draws one in 40, which on the game-over screen now and then
// switches the ghost's pose.
#include "tests/game/GameFixture.h"

#include <functional>

using namespace world;
using testing_game::Game;

namespace {

// The first seed whose first two draws, Random(300) then Random(40), fit,
// and under which the two draws taken the other way round would neither
// start a descent nor switch the pose.
std::uint64_t seedWhere(const std::function<bool(int r300, int r40)>& fits) {
    for (std::uint64_t s = 1;; ++s) {
        RandomGenerator r(s), swapped(s);
        const int r300 = r(300), r40 = r(40);
        const int s40 = swapped(40), s300 = swapped(300);
        if (fits(r300, r40) && s40 != 10 && s300 != 1) return s;
    }
}

void idleEvent(Game& g, std::uint64_t seed) {
    g.w().random.seed_with(seed);
    g.app.dispatch([&] { g.form.GameOverTimerTimer(); });
}

// The generator as it stands after n events' draws from seed.
RandomGenerator afterEvents(RandomGenerator r, int n) {
    for (int k = 0; k < n; ++k) r(300), r(40);
    return r;
}

bool sameState(RandomGenerator a, RandomGenerator b) {
    for (int k = 0; k < 4; ++k)
        if (a.next() != b.next()) return false;
    return true;
}

} // namespace

TEST(IdleAnimation, EachEventDrawsForTheSpiderFirstThenOneIn40) {
    struct Case {
        int lives;
        int r300; // the trigger's draw; -1: none that acts (above 3)
        int r40;  // the pose draw; -1: anything but 10
        bool descends, switches;
    };
    const Case cases[] = {
        {1, 1, -1, true, false},   // the title screen: a descent starts
        {0, 1, -1, true, false},   // and on the game-over screen
        {0, -1, 10, false, true},  // a 10 after game over switches the pose
        {-1, -1, 10, false, true}, // below 0 as well
        {1, -1, 10, false, false}, // not with a life left
        {0, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lives " + std::to_string(c.lives) + ", draws " + std::to_string(c.r300) +
                     ", " + std::to_string(c.r40));
        Game g;
        g.w().Lives = c.lives;
        g.form.Dod1->show();
        const std::uint64_t seed = seedWhere([&](int r300, int r40) {
            return (c.r300 >= 0 ? r300 == c.r300 : r300 > 3) &&
                   (c.r40 >= 0 ? r40 == c.r40 : r40 != 10);
        });
        g.clearSounds();
        idleEvent(g, seed);
        EXPECT_EQ(g.sounds(), std::vector<std::string>{});
        EXPECT_EQ(g.form.SpindelTimer.enabled(), c.descends);
        EXPECT_EQ(g.form.Dod1->visible(), !c.switches);
        EXPECT_EQ(g.form.Dod2->visible(), c.switches);
        // Exactly those two draws, whatever they gave.
        EXPECT_TRUE(sameState(g.w().random, afterEvents(RandomGenerator(seed), 1)));
    }
}

TEST(IdleAnimation, AfterGameOverATenSwitchesThePoseEitherWay) {
    struct Case {
        bool dod1, dod2;           // shown before
        bool dod1After, dod2After; // shown after
    };
    const Case cases[] = {
        {true, false, false, true},
        {false, true, true, false},
        {false, false, true, false},
        {true, true, false, true},
    };
    const std::uint64_t ten = seedWhere([](int r300, int r40) { return r300 > 3 && r40 == 10; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dod1) + std::to_string(c.dod2));
        Game g;
        g.w().Lives = 0;
        // Where the game over left the ghost: on the crash cell itself.
        for (tk::Image* d : {g.form.Dod1, g.form.Dod2}) d->setLeft(140), d->setTop(20);
        g.form.Dod1->setVisible(c.dod1);
        g.form.Dod2->setVisible(c.dod2);
        idleEvent(g, ten);
        EXPECT_EQ(g.form.Dod1->visible(), c.dod1After);
        EXPECT_EQ(g.form.Dod2->visible(), c.dod2After);
        for (tk::Image* d : {g.form.Dod1, g.form.Dod2}) {
            EXPECT_EQ(d->left(), 140);
            EXPECT_EQ(d->top(), 20);
        }
    }
}

TEST(IdleAnimation, OnTheTitleScreenItDrawsEvery50MsAndNeverShowsTheGhost) {
    Game g;
    ASSERT_EQ(g.w().Lives, 1);
    ASSERT_TRUE(g.form.GameOverTimer.enabled());
    // Nothing else draws on the title screen: one second is 20 events.
    const RandomGenerator before = g.w().random;
    g.advance(1000);
    EXPECT_TRUE(sameState(g.w().random, afterEvents(before, 20)));
    for (int t = 0; t < 400; ++t) {
        g.advance(50);
        ASSERT_FALSE(g.form.Dod1->visible()) << t;
        ASSERT_FALSE(g.form.Dod2->visible()) << t;
    }
}

TEST(IdleAnimation, AfterGameOverThePoseSwitchesExactlyWhenTheDrawIs10) {
    Game g;
    g.form.GameOverTimer.setEnabled(false);
    g.w().Lives = 0;
    g.form.Dod1->show();
    int switches = 0;
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        RandomGenerator r(seed);
        r(300);
        const bool ten = r(40) == 10;
        const bool before = g.form.Dod1->visible();
        idleEvent(g, seed);
        ASSERT_EQ(g.form.Dod1->visible() != before, ten) << "seed " << seed;
        ASSERT_NE(g.form.Dod1->visible(), g.form.Dod2->visible());
        switches += ten;
    }
    EXPECT_GT(switches, 0);
}
