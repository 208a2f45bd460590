// The tick's movement: heads steer, bodies follow and unroll, edges wrap.
#include "tests/game/GameFixture.h"

#include <array>

using namespace world;
using testing_game::Cell;

namespace {

// A game of the given mode with its board laid out and no tick run yet;
// the obstacles are moved out of the way so only movement shows. The food
// is left to the first tick to place.
struct Board : testing_game::Board {
    explicit Board(std::int32_t mode)
        : testing_game::Board({.mode = mode, .foodAtRest = false, .quiet = false}) {}
};

} // namespace

TEST(Movement, TheHeadWrapsAtAllFourEdges) {
    struct Case {
        int height, left, top, dir, left2, top2;
    };
    const Case cases[] = {
        {540, 780, 20, dirRight, 0, 20},    {540, 0, 20, dirLeft, 780, 20},
        {540, 100, 0, dirUp, 100, 520},     {540, 100, 520, dirDown, 100, 0},
        {500, 100, 480, dirDown, 100, 0},   {500, 100, 0, dirUp, 100, 480},
        {540, 780, 500, dirDown, 780, 520},
    };
    for (const Case& c : cases) {
        Board b(gmRedWorm);
        b.form.PanelBana->setHeight(c.height);
        b.w().WormLength = 1;
        b.seg(0).setLeft(c.left);
        b.seg(0).setTop(c.top);
        b.w().Direction1 = c.dir;
        b.tick();
        EXPECT_EQ(b.seg(0).left(), c.left2) << c.left << "," << c.top << " dir " << c.dir;
        EXPECT_EQ(b.seg(0).top(), c.top2) << c.left << "," << c.top << " dir " << c.dir;
    }
}

TEST(Movement, ATallFruitSegmentWrapsToTheTopOneRowEarly) {
    Board b(gmFruitWorm);
    tk::Image& s = b.seg(1);
    s.setPicture(b.form.pic(screen::Pic::p13));  // 19 high: like a head
    s.setPicture(b.form.Pictures.byName("P21")); // 33 high: the pineapple
    ASSERT_EQ(s.height(), 33);
    b.w().Worm1[1].Direction = dirDown;
    s.setLeft(100);
    s.setTop(500);
    s.show();
    b.form.MoveSegment(b.w().Worm1[1]);
    EXPECT_EQ(s.top(), 0);
}

TEST(Movement, HiddenSegmentsUnrollOnePerTickBehindTheHead) {
    Board b(gmRedWorm);
    b.w().WormLength = 5;
    std::vector<int> shown;
    for (int t = 0; t < 6; ++t) {
        b.tick();
        int n = 0;
        for (int k = 0; k < 5; ++k) n += b.seg(k).visible();
        shown.push_back(n);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 5, 5}));
    // A straight worm heading right along row 20, each one cell behind.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(b.seg(k).top(), 20);
        EXPECT_EQ(b.seg(k).left(), 120 - 20 * k) << k;
    }
}

TEST(Movement, AGrowthStepShowsTheNewSegmentWhereTheLastOneWas) {
    Board b(gmRedWorm);
    for (int t = 0; t < 3; ++t) b.tick();
    ASSERT_TRUE(b.seg(1).visible());
    const int tailLeft = b.seg(1).left();
    b.w().WormLength = 3;
    b.tick();
    EXPECT_TRUE(b.seg(2).visible());
    EXPECT_EQ(b.seg(2).left(), tailLeft);
    EXPECT_EQ(b.seg(1).left(), tailLeft + 20);
}

TEST(Movement, ASegmentComingIntoViewAppearsDirectlyBehindTheWormInEachDirection) {
    struct Case {
        std::int32_t dir;
        Cell step;
    };
    const Case cases[] = {
        {dirLeft, {-20, 0}},
        {dirUp, {0, -20}},
        {dirRight, {20, 0}},
        {dirDown, {0, 20}},
    };
    const Cell start{400, 300};
    for (const Case& c : cases) {
        Board b(gmRedWorm);
        b.w().WormLength = 4;
        b.seg(0).setLeft(start.left);
        b.seg(0).setTop(start.top);
        b.w().Worm1[0].Direction = c.dir; // its last step was this way too
        b.w().Direction1 = c.dir;
        for (int t = 1; t <= 3; ++t) {
            b.tick();
            // Slot k stands t - k cells along the way; the hidden ones wait.
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(b.seg(k).visible(), k <= t)
                    << "dir " << c.dir << " tick " << t << " " << k;
                if (k > t) continue;
                const int n = t - k;
                EXPECT_EQ(b.cellOf(b.seg(k)),
                          (Cell{start.left + n * c.step.left, start.top + n * c.step.top}))
                    << "dir " << c.dir << " tick " << t << " segment " << k;
            }
        }
    }
}

TEST(Movement, AOnePlayerWormOfSixtyFollowsItsPathAndWorm2sSlotsStandStill) {
    // Worm 2's slots are worm 1's slots 50 to 99 here: they move only as
    // worm 1's, one cell behind the slot ahead, and the unused ones not at all.
    Board b(gmRedWorm);
    for (FoodSlot& f : b.w().Foods) f.NeedsPlacement = 0;
    b.w().WormLength = 60;
    // A staircase of ten cells right, ten down: the worm never meets itself.
    for (int t = 0; t < 120; ++t) {
        if (t % 10 == 0) b.key(t % 20 == 0 ? tk::vk::Right : tk::vk::Down);
        const std::int32_t dir = b.w().Direction1;
        std::array<Cell, 100> before;
        std::array<bool, 100> shown;
        for (int k = 0; k < 100; ++k) {
            before[std::size_t(k)] = b.cellOf(b.seg(k));
            shown[std::size_t(k)] = b.seg(k).visible();
        }
        b.tick();
        ASSERT_FALSE(b.form.Crashed) << "tick " << t;
        Cell head = before[0];
        head.left = (head.left + (dir == dirRight ? 20 : 0)) % 800;
        head.top = (head.top + (dir == dirDown ? 20 : 0)) % 540;
        ASSERT_EQ(b.cellOf(b.seg(0)), head) << "tick " << t;
        for (int k = 1; k < 60; ++k) {
            if (!shown[std::size_t(k - 1)]) continue;
            ASSERT_TRUE(b.seg(k).visible()) << "tick " << t << " segment " << k;
            ASSERT_EQ(b.cellOf(b.seg(k)), before[std::size_t(k - 1)])
                << "tick " << t << " segment " << k;
        }
        for (int k = 60; k < 100; ++k) {
            ASSERT_FALSE(b.seg(k).visible()) << "tick " << t << " slot " << k;
            ASSERT_EQ(b.cellOf(b.seg(k)), (Cell{-41, -41})) << "tick " << t << " slot " << k;
        }
    }
    for (int k = 0; k < 60; ++k) EXPECT_TRUE(b.seg(k).visible()) << k;
}

TEST(Movement, BothWormsUnrollInTwoPlayerMode) {
    Board b(gmTwoPlayer);
    ASSERT_EQ(b.w().WormLength, 10);
    for (int t = 0; t < 9; ++t) b.tick();
    for (int k = 0; k < 10; ++k) {
        EXPECT_TRUE(b.seg(k).visible()) << k;
        EXPECT_TRUE(b.seg2(k).visible()) << k;
        EXPECT_EQ(b.seg(k).top(), 20);
        EXPECT_EQ(b.seg(k).left(), 180 - 20 * k);
        EXPECT_EQ(b.seg2(k).top(), 500);
        EXPECT_EQ(b.seg2(k).left(), 600 + 20 * k);
    }
    for (int k = 10; k < 50; ++k) EXPECT_FALSE(b.seg(k).visible()) << k;
    for (int k = 10; k < 50; ++k) EXPECT_FALSE(b.seg2(k).visible()) << k;
}

TEST(Movement, TheHeadPictureAlternatesEverySecondTick) {
    struct Case {
        std::int32_t mode;
        screen::Pic first, second, first2, second2;
    };
    using screen::Pic;
    const Case cases[] = {
        {gmRedWorm, Pic::HuvudH, Pic::HuvudH2, Pic::HuvudH, Pic::HuvudH},
        {gmBlueWorm, Pic::HuvudHB, Pic::HuvudHB2, Pic::HuvudH, Pic::HuvudH},
        {gmTwoPlayer, Pic::HuvudH, Pic::HuvudH2, Pic::HuvudVB, Pic::HuvudVB2},
    };
    for (const Case& c : cases) {
        Board b(c.mode);
        std::vector<bool> isFirst, isSecond, p2First, p2Second;
        for (int t = 0; t < 8; ++t) {
            b.tick();
            isFirst.push_back(b.seg(0).picture().sameAs(b.form.pic(c.first)));
            isSecond.push_back(b.seg(0).picture().sameAs(b.form.pic(c.second)));
            if (c.mode == gmTwoPlayer) {
                p2First.push_back(b.seg2(0).picture().sameAs(b.form.pic(c.first2)));
                p2Second.push_back(b.seg2(0).picture().sameAs(b.form.pic(c.second2)));
            }
        }
        // Board setup shows the first picture; tick 2 keeps it (the phase
        // turns false), tick 4 shows the second, tick 6 the first again.
        EXPECT_EQ(isFirst, (std::vector<bool>{true, true, true, false, false, true, true, false}));
        EXPECT_EQ(isSecond,
                  (std::vector<bool>{false, false, false, true, true, false, false, true}));
        if (c.mode == gmTwoPlayer) {
            EXPECT_EQ(p2First, isFirst);
            EXPECT_EQ(p2Second, isSecond);
        }
    }
}

TEST(Movement, TurningBackIsHarmlessAtLengthTwoAndFatalAtThree) {
    struct Case {
        int length;
        bool crashed;
    };
    for (Case c : {Case{2, false}, Case{3, true}}) {
        Board b(gmRedWorm);
        b.w().WormLength = c.length;
        for (int t = 0; t < 4; ++t) b.tick(); // all segments out
        const int lives = b.w().Lives;
        b.key(tk::vk::Left);
        b.tick(); // the head steps back onto segment 2's new cell
        b.tick(); // and is found there
        EXPECT_EQ(b.w().Lives == lives - 1, c.crashed) << "length " << c.length;
    }
}

TEST(Movement, OfSeveralTurnsBetweenTwoTicksOnlyTheLastSteers) {
    Board b(gmRedWorm);
    b.clearSounds();
    b.key(tk::vk::Up);
    b.key(tk::vk::Left);
    b.key(tk::vk::Right);
    b.key(tk::vk::Down);
    EXPECT_EQ(b.w().Direction1, dirDown);
    EXPECT_TRUE(b.seg(0).picture().sameAs(b.form.pic(screen::Pic::HuvudN)));
    EXPECT_EQ(b.sounds(), std::vector<std::string>(4, "replay tick"));
    // The worm goes down from its start cell, its tail one cell behind.
    std::vector<Cell> head, tail;
    for (int t = 0; t < 3; ++t) {
        b.tick();
        head.push_back(b.cellOf(b.seg(0)));
        tail.push_back(b.cellOf(b.seg(1)));
    }
    EXPECT_EQ(head, (std::vector<Cell>{{0, 40}, {0, 60}, {0, 80}}));
    EXPECT_EQ(tail, (std::vector<Cell>{{0, 20}, {0, 40}, {0, 60}}));
}
