// The order of the tick's fourteen steps, where it shows: the music timer,
// the spider's draw, the crash flag, food placed before anything moves,
// the reveal after the collision tests, and no step skipped after a crash.
#include "tests/game/GameFixture.h"

using namespace world;
using testing_game::Cell;
using testing_game::seedDrawing;

namespace {

// A one-player board with the head alone in play and every obstacle a
// hidden stone far away; the food waits for the first tick to place it.
struct Board : testing_game::Board {
    Board() : testing_game::Board({.wormLength = 1, .foodAtRest = false, .quiet = false}) {}
    void stone(int j, Cell at, bool shown) {
        tk::Image& s = *w().Obstacles[j].Sprite;
        s.setLeft(at.left);
        s.setTop(at.top);
        s.setVisible(shown);
    }
    // Where the next tick puts food 1: one tick with the head standing off
    // the grid, then food and generator put back as they were.
    Cell whereFoodOneLands() {
        head1({-41, -41}, 0);
        const RandomGenerator saved = w().random;
        tk::Image& f = *w().Foods[0].Sprite;
        const Cell before = cellOf(f);
        tick();
        const Cell landed = cellOf(f);
        w().random = saved;
        for (FoodSlot& food : w().Foods) food.NeedsPlacement = 1;
        f.setLeft(before.left);
        f.setTop(before.top);
        return landed;
    }
};

// A seed whose first draw of Random(n) gives value.

} // namespace

TEST(TickOrder, TheTickSwitchesTheTitleMusicTimerOff) {
    Board b;
    b.form.Timermusik.setEnabled(true);
    b.tick();
    EXPECT_FALSE(b.form.Timermusik.enabled());
}

TEST(TickOrder, TheSpiderTriggerMakesTheTicksFirstDraw) {
    struct Case {
        int r;
        bool descends, walksLeft;
    };
    const Case cases[] = {{1, true, false}, {2, false, true}, {3, false, false}, {0, false, false}};
    for (const Case& c : cases) {
        Board b;
        b.form.SpindelTimer.setEnabled(false);
        b.form.SpindelBild2->setLeft(321);
        b.form.SpindelBild->setLeft(5);
        b.w().SpiderWalksLeft = c.r == 3;
        b.w().random.seed_with(seedDrawing(300, c.r));
        b.tick();
        EXPECT_EQ(b.form.SpindelTimer.enabled(), c.descends) << "draw " << c.r;
        EXPECT_EQ(b.form.SpindelBild->left(), c.descends ? 321 : 5) << "draw " << c.r;
        EXPECT_EQ(b.w().SpiderWalksLeft, c.walksLeft) << "draw " << c.r;
    }
}

TEST(TickOrder, EveryTickStartsWithoutACrash) {
    Board b;
    b.form.Crashed = true; // as the last tick may have left it
    b.tick();
    EXPECT_FALSE(b.form.Crashed);
    EXPECT_EQ(b.w().Lives, 4);
}

TEST(TickOrder, FoodIsPlacedBeforeTheWormsAndObstaclesMove) {
    // A head arriving where food lands eats it at once; an obstacle on that
    // cell sends it on again at once.
    for (bool stoneThere : {false, true}) {
        Board b;
        b.w().random.seed_with(stoneThere ? 12 : 11);
        const Cell landing = b.whereFoodOneLands();
        const bool fromLeft = landing.left > 0;
        b.head1({landing.left + (fromLeft ? -20 : 20), landing.top}, fromLeft ? dirRight : dirLeft);
        if (stoneThere) b.stone(40, landing, false);
        b.tick();
        EXPECT_EQ(b.cellOf(*b.w().Foods[0].Sprite), landing);
        EXPECT_EQ(b.w().Score, 10) << "stone " << stoneThere;
        EXPECT_EQ(b.w().Foods[0].NeedsPlacement, stoneThere ? 1 : 0);
    }
}

TEST(TickOrder, AnObstacleRevealedUnderTheHeadKillsOnlyOnTheNextTick) {
    Board b;
    b.w().WormLength = 3;
    b.head1({100, 20}, dirRight);
    b.stone(2, {120, 20}, false);
    b.tick();
    EXPECT_TRUE(b.w().Obstacles[2].Sprite->visible());
    EXPECT_EQ(b.w().Lives, 4);
    b.tick();
    EXPECT_EQ(b.w().Lives, 3);
}

TEST(TickOrder, AfterACrashTheTickStillEatsScoresAndShowsTheLives) {
    Board b;
    b.head1({100, 20}, dirRight);
    b.stone(0, {100, 20}, true);
    tk::Image& food = *b.w().Foods[0].Sprite;
    food.setLeft(120);
    food.setTop(20);
    for (FoodSlot& f : b.w().Foods) f.NeedsPlacement = 0;
    b.w().Level = 3;
    b.form.Tio->hide();
    b.form.LevelText->setCaption("");
    b.tick();
    EXPECT_EQ(b.w().Lives, 3);
    EXPECT_FALSE(food.visible());
    EXPECT_EQ(b.w().Score, 10);
    EXPECT_TRUE(b.form.Tio->visible());
    EXPECT_EQ(b.form.LevelText->caption(), "LEVEL: 3");
    EXPECT_TRUE(b.form.FH(4).picture().sameAs(b.form.Dod2->picture()));
}
