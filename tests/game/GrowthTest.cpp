// Growth by the clock: SegTimer, event by event on the manual clock.
#include "tests/game/GameFixture.h"

using namespace world;
using testing_game::Game;

namespace {

// The window with the tick held still, so only SegTimer's events change
// the worm's length. The game starts at 1000 ms; SegTimer's first event
// comes at 4000.
struct Growth : Game {
    std::int64_t now() const { return clock.nowMs(); }
    std::int64_t nextEventAt() const { return form.SegTimer.deadline(); }
    // Moves the clock exactly to the timer's deadline, so the event is on time and later deadlines
    // can be worked out to the millisecond.
    void toNextEvent() { advance(nextEventAt() - now()); }
    void events(int n) {
        for (int i = 0; i < n; ++i) toNextEvent();
    }
    // Starts a fresh board in the given mode. The tick is switched off after NewGame, because a
    // new board sets it going; SegTimer keeps whatever deadline it already had.
    void board(std::int32_t mode) {
        w().GameMode = mode;
        form.NewGame();
        form.MainTimer.setEnabled(false);
    }
    // The times of the next n growth steps.
    std::vector<std::int64_t> stepTimes(int n) {
        std::vector<std::int64_t> at;
        // Ends only when the worm has grown n times, so a caller needs a length above one and
        // enough room below the pool's limit. Events that leave the length alone are passed over.
        while (int(at.size()) < n) {
            const std::int32_t length = w().WormLength;
            toNextEvent();
            if (w().WormLength != length) at.push_back(now());
        }
        return at;
    }
};

} // namespace

TEST(Growth, TheTitleScreenNeverGrowsAndTurnsTo120AfterItsFirstEvent) {
    Growth g;
    ASSERT_EQ(g.now(), 1000);
    // Stops at 3999, one millisecond before the first event, so the start-up interval is still in
    // force.
    g.advance(2999);
    EXPECT_EQ(g.form.SegTimer.interval(), 3000);
    g.advance(1);
    EXPECT_EQ(g.form.SegTimer.interval(), 120);
    EXPECT_EQ(g.nextEventAt(), 4120);
    EXPECT_EQ(g.w().WormLength, 1);
    // A hundred events at 120 ms, at 4120 up to 16000, and the length still stays at one.
    g.advance(12000);
    EXPECT_EQ(g.w().WormLength, 1);
    EXPECT_TRUE(g.form.SegTimer.enabled());
}

TEST(Growth, ALengthOfOneNeverGrowsInAnyMode) {
    for (std::int32_t mode : {gmRedWorm, gmBlueWorm, gmFruitWorm, gmTwoPlayer, gmIdle}) {
        Growth g;
        g.w().GameMode = mode;
        g.w().Level = 1;
        g.events(5);
        EXPECT_EQ(g.w().WormLength, 1) << "mode " << mode;
    }
}

// Mode and length are set directly, without a new board, so a case can begin right at the limit:
// 50 for two players, 100 otherwise. From 99 in a one-player mode the first event gives 100 and
// the second changes nothing.
TEST(Growth, EachWormGrowsUpToItsPool) {
    struct Case {
        std::int32_t mode, from, afterOne, afterTwo;
    };
    const Case cases[] = {
        {gmRedWorm, 2, 3, 4},       {gmRedWorm, 98, 99, 100},   {gmRedWorm, 99, 100, 100},
        {gmRedWorm, 100, 100, 100}, {gmBlueWorm, 99, 100, 100}, {gmFruitWorm, 99, 100, 100},
        {gmIdle, 2, 3, 4},          {gmIdle, 99, 100, 100},     {gmTwoPlayer, 10, 11, 12},
        {gmTwoPlayer, 48, 49, 50},  {gmTwoPlayer, 49, 50, 50},  {gmTwoPlayer, 50, 50, 50},
    };
    for (const Case& c : cases) {
        Growth g;
        g.w().GameMode = c.mode;
        g.w().WormLength = c.from;
        g.toNextEvent();
        EXPECT_EQ(g.w().WormLength, c.afterOne) << "mode " << c.mode << " from " << c.from;
        g.toNextEvent();
        EXPECT_EQ(g.w().WormLength, c.afterTwo) << "mode " << c.mode << " from " << c.from;
    }
}

TEST(Growth, TheLevelSetsTheNextInterval) {
    struct Case {
        std::int32_t level, interval;
    };
    const Case cases[] = {
        {0, 120},  {1, 3000}, {2, 2500}, {3, 2000}, {4, 1500}, {5, 1000},
        {6, 800},  {7, 600},  {8, 500},  {9, 400},  {10, 300}, {11, 250},
        {12, 200}, {13, 150}, {14, 120}, {15, 120}, {40, 120}, {-1, 120},
    };
    for (const Case& c : cases) {
        Growth g;
        g.board(gmRedWorm);
        g.w().Level = c.level;
        // The event that reads the new level is itself still timed by the old interval; only the
        // one after it comes at the new distance.
        g.toNextEvent();
        EXPECT_EQ(g.form.SegTimer.interval(), c.interval) << "level " << c.level;
        const std::int64_t at = g.now();
        g.toNextEvent();
        // Measures the real gap as well as the property: at level 5 the events fall at 4000 and
        // 5000.
        EXPECT_EQ(g.now() - at, c.interval) << "level " << c.level;
    }
}

TEST(Growth, AtLevelOneTheWormGrowsEveryThreeSecondsExactly) {
    Growth g;
    g.advance(500);
    g.board(gmRedWorm);
    // The period that runs since start-up is not restarted by the new game.
    EXPECT_EQ(g.stepTimes(4), (std::vector<std::int64_t>{4000, 7000, 10000, 13000}));
    // A red board starts at two, and the four steps add one each.
    EXPECT_EQ(g.w().WormLength, 6);
}

TEST(Growth, ALateEventAtAnUnchangedIntervalKeepsTheBeat) {
    Growth g;
    g.board(gmRedWorm);
    g.toNextEvent(); // at 4000, the interval stays 3000
    ASSERT_EQ(g.nextEventAt(), 7000);
    // The thread was busy: the event comes 40 ms late.
    g.clock.set(7040);
    // Setting the clock fires nothing by itself, so the late event is delivered here. The next
    // deadline counts from the 7000 it was due at, not from 7040.
    g.app.fireDueTimers();
    EXPECT_EQ(g.w().WormLength, 4);
    EXPECT_EQ(g.nextEventAt(), 10000);
}

TEST(Growth, AfterALevelRiseTheFirstStepComesAtTheOldInterval) {
    Growth g;
    g.board(gmRedWorm);
    g.toNextEvent(); // 4000
    g.advance(1000);
    g.w().Level = 5; // a board was cleared
    // The level rises at 5000 with the 7000 deadline already set. That event then reads level 5
    // and sets 1000 ms.
    EXPECT_EQ(g.stepTimes(3), (std::vector<std::int64_t>{7000, 8000, 9000}));
}

TEST(Growth, AGameStartedAfterTheTitleEventGrowsAtTheTitlePaceFirst) {
    Growth g;
    g.advance(4000); // the title screen's first event at 4000 set 120 ms
    ASSERT_EQ(g.now(), 5000);
    g.board(gmBlueWorm);
    // The title's 120 ms beat from 4000 has its next event at 5080, the ninth after it. That step
    // takes up the new board's 3000 ms.
    EXPECT_EQ(g.stepTimes(3), (std::vector<std::int64_t>{5080, 8080, 11080}));
}

TEST(Growth, ALaterGameKeepsTheLastGamesPaceUntilItsFirstStep) {
    Growth g;
    g.board(gmRedWorm);
    g.w().Level = 7;
    g.toNextEvent(); // 4000: 600 ms from now on
    g.advance(200);
    g.board(gmFruitWorm);
    // The new board comes at 4200, but the 4600 deadline left by level 7 stands; 3000 ms applies
    // from there.
    EXPECT_EQ(g.stepTimes(3), (std::vector<std::int64_t>{4600, 7600, 10600}));
}

TEST(Growth, AOnePlayerBoardReaches100After98Events) {
    Growth g;
    g.advance(3000); // 4000: the title screen's event has set 120 ms
    g.board(gmRedWorm);
    g.w().Level = 14;
    ASSERT_EQ(g.w().WormLength, 2);
    // From length 2, 98 events of 120 ms take 11760 ms. One millisecond earlier only 97 have come,
    // which gives 99.
    g.advance(11760 - 1);
    EXPECT_EQ(g.w().WormLength, 99);
    g.advance(1);
    EXPECT_EQ(g.w().WormLength, 100);
    g.advance(1200);
    EXPECT_EQ(g.w().WormLength, 100);
}

TEST(Growth, TwoPlayerBoardsStopAt50) {
    Growth g;
    g.board(gmTwoPlayer);
    g.w().Level = 20;
    ASSERT_EQ(g.w().WormLength, 10);
    // Ten plus forty reaches the limit exactly, and the five events after it must add nothing.
    // Counting events keeps the result free of the interval.
    g.events(40);
    EXPECT_EQ(g.w().WormLength, 50);
    g.events(5);
    EXPECT_EQ(g.w().WormLength, 50);
}

TEST(Growth, APauseDoesNotStopGrowthAndTheWormCatchesUpAfterIt) {
    Growth g;
    // Started by the key and not by board(), so the tick really runs and the pause has something
    // to stop.
    g.key(tk::vk::F1);
    // Keep obstacles out of the worm's way.
    testing_game::parkObstacles(g.w());
    g.key('P');
    g.advance(9500); // 10500: events at 4000, 7000 and 10000
    EXPECT_EQ(g.w().WormLength, 5);
    EXPECT_TRUE(g.form.Paus->visible());
    EXPECT_EQ(g.w().Worm1[0].Sprite->left(), 0);
    EXPECT_FALSE(g.w().Worm1[1].Sprite->visible());

    g.key('P');
    std::vector<int> shown;
    for (int t = 0; t < 6; ++t) {
        g.advance(100);
        int n = 0;
        // Counts the segments on show, which lag behind WormLength: each 100 ms step brings out
        // one more until all five are visible. The next growth event is not due before 13000, so
        // the length holds still meanwhile.
        for (int k = 0; k < 100; ++k) n += g.w().Worm1[k].Sprite->visible();
        shown.push_back(n);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 5, 5}));
    EXPECT_EQ(g.w().WormLength, 5);
}

TEST(Growth, GoesOnUnseenWhileTheTickStands) {
    struct Case {
        const char* when;
        std::int32_t mode, lives;
    };
    const Case cases[] = {
        {"death sequence", gmRedWorm, 3},
        {"game over", gmRedWorm, 1},
        {"game over after two players", gmTwoPlayer, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Growth g;
        g.board(c.mode);
        g.advance(2500); // 3500
        g.w().Lives = c.lives;
        g.app.dispatch([&] { g.form.LoseLifeOrEndGame(); });
        ASSERT_FALSE(g.form.MainTimer.enabled());
        // Two in every case, even after a two-player board, which starts at ten.
        ASSERT_EQ(g.w().WormLength, 2); // the red board's, or the game over's
        g.advance(600);                 // 4100, past the event at 4000
        EXPECT_EQ(g.w().WormLength, 3);
        if (c.lives > 1) {
            // The sequence ends with a fresh board at its own length.
            g.advance(2000);
            EXPECT_TRUE(g.form.MainTimer.enabled());
            EXPECT_EQ(g.w().WormLength, 2);
        } else {
            // One below the limit, so the first event fills the pool and the second must leave it
            // alone. The limit still follows the mode after the game is over.
            g.w().WormLength = c.mode == gmTwoPlayer ? 49 : 99;
            g.events(2);
            EXPECT_EQ(g.w().WormLength, c.mode == gmTwoPlayer ? 50 : 100);
        }
    }
}
