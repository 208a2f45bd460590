// The end of the tick: a lost life, the end of the game, a completed level,
// and the level and lives display of the top bar.
#include "tests/game/GameFixture.h"

#include <limits>

using namespace world;
using screen::Pic;
using testing_game::Cell;
using testing_game::Game;
using testing_game::seedDrawing;

namespace {

// The cell of the crash: the head stands on a stone there when the tick
// begins, and segment 1 has moved onto it when the tick acts.
constexpr Cell kCrash{200, 100};

// A running game with the given lives, obstacles and food out of the way,
// and the timers as the tick finds them in play.
struct Board : testing_game::Board {
    Board(std::int32_t mode, int lives)
        : testing_game::Board({.mode = mode, .lives = lives, .running = true}) {}
    // Always leaves the segment facing right, so a test that needs another heading has to set
    // Direction after this call, as the player 2 crash does.
    static void place(SegmentSlot& s, Cell at, bool shown = true) {
        s.Sprite->setLeft(at.left);
        s.Sprite->setTop(at.top);
        s.Sprite->setVisible(shown);
        s.Direction = dirRight;
    }
    // Player 1 runs right into a stone on kCrash, segment 1 close behind.
    void crashNextTick() {
        place(w().Worm1[0], kCrash);
        // One step of 20 to the right carries this segment from 180 to 200 during the tick. Smoke
        // and ghosts are positioned from where it ends up, which is why the tests find them at
        // kCrash or just above it.
        place(w().Worm1[1], {kCrash.left - 20, kCrash.top});
        stoneAt(kCrash);
    }
    // There is one stone: a second call moves Obstacles[0] instead of adding another.
    void stoneAt(Cell at) {
        ObstacleSlot& o = w().Obstacles[0];
        o.Sprite->setLeft(at.left);
        o.Sprite->setTop(at.top);
        o.Sprite->show();
    }
    // Hidden food sprites are all the next tick needs to treat the level as completed; neither the
    // score nor the level is touched here.
    void eatEverything() {
        for (FoodSlot& f : w().Foods) f.Sprite->hide();
    }
    bool looksLike(tk::Image& s, const tk::Picture& p) const { return s.picture().sameAs(p); }
    // The four lives pictures: the head's picture or Dod1, Dod2, Dod1, Dod2.
    void expectLivesShown(int lives, const std::string& what) {
        // The expected picture is read from the head at the time of the call, so this has to run
        // after the tick under test. With one life left the four pictures are head, Dod2, Dod1,
        // Dod2: a ghost's kind depends on its position, not on how many lives are gone.
        const tk::Picture& head = w().Worm1[0].Sprite->picture();
        for (int i = 1; i <= 4; ++i) {
            const tk::Picture& dead = (i % 2 ? form.Dod1 : form.Dod2)->picture();
            EXPECT_TRUE(looksLike(form.FH(i), i <= lives ? head : dead)) << what << ": FH" << i;
        }
    }
    // Also holds for one-player games, where the first two slots of Worm2 are slots 50 and 51 of
    // the single worm and are hidden along with the heads.
    void expectHeadsAndFirstSegmentsHidden(const std::string& what) {
        for (SegmentSlot* s : {&w().Worm1[0], &w().Worm1[1], &w().Worm2[0], &w().Worm2[1]})
            EXPECT_FALSE(s->Sprite->visible()) << what;
    }
};

} // namespace

TEST(Lives, ACrashWithLivesLeftCostsOneAndStartsTheDeathSequence) {
    Board b(gmRedWorm, 2);
    b.w().WormLength = 4;
    b.crashNextTick();
    Board::place(b.w().Worm1[2], {140, 100});
    Board::place(b.w().Worm1[3], {120, 100});
    // Shown beforehand so that the later check proves the crash hides pictures 2 to 4; if they
    // started hidden it would pass without the tick doing anything.
    for (int k = 2; k <= 4; ++k) b.form.expl(k).show();
    b.tick();
    EXPECT_EQ(b.w().Lives, 1);
    b.expectHeadsAndFirstSegmentsHidden("lost life");
    EXPECT_TRUE(b.w().Worm1[2].Sprite->visible());
    EXPECT_TRUE(b.w().Worm1[3].Sprite->visible());
    // A lost life keeps the length and leaves the segments from index 2 on visible. Only the end
    // of the game cuts the worm back to 2.
    EXPECT_EQ(b.w().WormLength, 4);
    // The two timers hand over: the game tick stops and the death sequence runs on DodTimer
    // instead.
    EXPECT_FALSE(b.form.MainTimer.enabled());
    EXPECT_TRUE(b.form.DodTimer.enabled());
    EXPECT_EQ(b.cellOf(*b.w().Worm1[1].Sprite), kCrash);
    EXPECT_TRUE(b.form.expl(1).visible());
    EXPECT_EQ(b.cellOf(b.form.expl(1)), kCrash);
    for (int k = 2; k <= 4; ++k) EXPECT_FALSE(b.form.expl(k).visible()) << k;
    EXPECT_TRUE(b.form.Dod1->visible());
    EXPECT_FALSE(b.form.Dod2->visible());
    // Both ghosts start one cell above the crash, 100 - 20 = 80. At the end of the game they stand
    // on the crash cell itself.
    EXPECT_EQ(b.cellOf(*b.form.Dod1), (Cell{200, 80}));
    EXPECT_EQ(b.cellOf(*b.form.Dod2), (Cell{200, 80}));
    EXPECT_FALSE(b.form.GameOverText->visible());
    EXPECT_EQ(b.sounds(), (std::vector<std::string>{"replay Hit_i"}));
    b.expectLivesShown(1, "lost life");
}

TEST(Lives, ACrashOnTheLastLifeEndsTheGameAndOpensTheNameEntryForAScoreAboveTheTenth) {
    struct Case {
        int score;
        bool entry;
        std::vector<std::string> sounds;
    };
    // The score must be strictly above the tenth entry: 500 against 500 earns no entry, 501 does.
    // The order of the last two sounds also depends on it, with the stop coming before sunfun only
    // when the entry opens.
    const Case cases[] = {
        {499, false, {"replay Hit_i", "replay Speed_re", "replay sunfun", "stop Masken"}},
        {500, false, {"replay Hit_i", "replay Speed_re", "replay sunfun", "stop Masken"}},
        {501, true, {"replay Hit_i", "replay Speed_re", "stop Masken", "replay sunfun"}},
    };
    for (const Case& c : cases) {
        Board b(gmRedWorm, 1);
        b.form.HighScores.scores[9] = 500;
        b.w().Level = 7;
        b.w().Score = c.score;
        b.w().WormLength = 5;
        // Old text, so that the empty field expected below shows it was cleared, whether or not
        // the entry opens.
        b.form.HighText->setText("abc");
        b.crashNextTick();
        b.tick();
        const std::string what = "score " + std::to_string(c.score);
        EXPECT_EQ(b.w().Lives, 0) << what;
        EXPECT_EQ(b.w().WormLength, 2) << what;
        EXPECT_EQ(b.form.GameOverText->caption(), "GAME OVER - LEVEL 7") << what;
        EXPECT_TRUE(b.form.GameOverText->visible()) << what;
        EXPECT_TRUE(b.form.Dod1->visible()) << what;
        EXPECT_EQ(b.cellOf(*b.form.Dod1), kCrash) << what;
        EXPECT_EQ(b.cellOf(*b.form.Dod2), kCrash) << what;
        EXPECT_TRUE(b.form.PanelOm->visible()) << what;
        EXPECT_TRUE(b.form.HighPanel->visible()) << what;
        EXPECT_TRUE(b.form.HighScoreTimer.enabled()) << what;
        EXPECT_TRUE(b.form.GameOverTimer.enabled()) << what;
        EXPECT_FALSE(b.form.MainTimer.enabled()) << what;
        b.expectHeadsAndFirstSegmentsHidden(what);
        EXPECT_EQ(b.sounds(), c.sounds) << what;
        EXPECT_EQ(b.form.HighText->text(), "") << what;
        EXPECT_EQ(b.form.HighText->enabled(), c.entry) << what;
        // Compared in both directions: a score that earns no entry must leave the focus elsewhere.
        // The panel itself is visible in all three cases, so the enabled, focused field is what
        // sets them apart.
        EXPECT_EQ(b.form.focused() == b.form.HighText, c.entry) << what;
        EXPECT_EQ(b.w().GameMode, gmRedWorm) << what;
        b.expectLivesShown(0, what);
    }
}

TEST(Lives, ACrashAndAnEmptyFoodPoolInOneTickRunBothInThatOrder) {
    struct Case {
        int lives;
        bool gameOver;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {2, false, {"replay Hit_i", "replay Bikebell"}},
        {1,
         true,
         {"replay Hit_i", "replay Speed_re", "stop Masken", "replay sunfun", "replay Bikebell"}},
    };
    for (const Case& c : cases) {
        Board b(gmRedWorm, c.lives);
        // The crash is handled while the level is still 5, so the game over caption says 5
        // although the level label ends the same tick at 6. With one life the count goes 1, 0, 1.
        b.w().Level = 5;
        b.w().Score = 300;
        b.crashNextTick();
        b.eatEverything();
        b.tick();
        const std::string what = "lives " + std::to_string(c.lives);
        // The life goes first, then the level gives one back.
        EXPECT_EQ(b.w().Lives, c.lives) << what;
        EXPECT_EQ(b.w().Level, 6) << what;
        EXPECT_EQ(b.w().Score, 400) << what;
        EXPECT_EQ(b.sounds(), c.sounds) << what;
        // Completing a level does not restart the timer that the crash stopped, although a
        // completion without a crash leaves it running.
        EXPECT_FALSE(b.form.MainTimer.enabled()) << what;
        EXPECT_EQ(b.form.GameOverText->visible(), c.gameOver) << what;
        if (c.gameOver) {
            EXPECT_EQ(b.form.GameOverText->caption(), "GAME OVER - LEVEL 5");
        }
        EXPECT_EQ(b.form.expl(1).visible(), !c.gameOver) << what;
        EXPECT_EQ(b.form.DodTimer.enabled(), !c.gameOver) << what;
        // The fresh board came last: its head is out and the ghosts are gone.
        EXPECT_TRUE(b.w().Worm1[0].Sprite->visible()) << what;
        EXPECT_EQ(b.cellOf(*b.w().Worm1[0].Sprite), (Cell{0, 20})) << what;
        EXPECT_FALSE(b.form.Dod1->visible()) << what;
        EXPECT_EQ(b.form.LevelText->caption(), "LEVEL: 6") << what;
        b.expectLivesShown(c.lives, what);
    }
}

TEST(Lives, ThePlayfieldLosesARowWithEveryLevelCompletedFromTenOnDownTo200) {
    struct Case {
        int completed, height;
    };
    // After n completed levels, from 9 on, the height is 540 - 20 * (n - 9), but at least 200: 17
    // gives 380, 26 gives 200, and 27 no longer shrinks it.
    const Case cases[] = {{1, 540},  {9, 540},  {10, 520}, {11, 500}, {17, 380},
                          {25, 220}, {26, 200}, {27, 200}, {30, 200}};
    Board b(gmRedWorm, 4);
    std::size_t next = 0;
    for (int level = 1; level <= 30; ++level) {
        // The same board plays all 30 levels, and each completion lays out new obstacles, so they
        // have to be parked again before every tick to keep a crash out of the sounds and lives.
        testing_game::parkObstacles(b.w());
        b.eatEverything();
        b.clearSounds();
        b.tick();
        ASSERT_EQ(b.w().Level, level + 1);
        EXPECT_EQ(b.w().Score, 100 * level);
        EXPECT_EQ(b.sounds(), (std::vector<std::string>{"replay Bikebell"})) << level;
        // Walks the table once alongside the levels, so its rows must be in ascending order. A row
        // that is never reached leaves next short of the end, which the check after the loop
        // reports.
        if (next < std::size(cases) && cases[next].completed == level) {
            EXPECT_EQ(b.form.PanelBana->height(), cases[next].height) << "after level " << level;
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(cases));
}

TEST(Lives, TheFirstBoardOfASmallerPlayfieldIsLaidOutForItsNewHeight) {
    struct Case {
        int level, before, after;
    };
    const Case cases[] = {
        {9, 540, 540}, {10, 540, 520}, {18, 380, 360}, {26, 220, 200}, {30, 200, 200}};
    for (const Case& c : cases) {
        Board b(gmTwoPlayer, 4);
        b.w().Level = c.level;
        // Level and height are both set to what the earlier completions would have left: before
        // level 18 is completed, 17 are done and the height is 540 - 20 * 8 = 380.
        b.form.PanelBana->setHeight(c.before);
        b.eatEverything();
        // Seeded after the board is built, so the layout drawn in the tick is repeatable whatever
        // the setup has drawn before.
        b.w().random.seed_with(7);
        b.tick();
        const std::string what = "level " + std::to_string(c.level);
        ASSERT_EQ(b.w().Level, c.level + 1) << what;
        ASSERT_EQ(b.form.PanelBana->height(), c.after) << what;
        // Worm 2 starts two rows above the new bottom edge.
        EXPECT_EQ(b.cellOf(*b.w().Worm2[0].Sprite), (Cell{780, c.after - 40})) << what;
        // Climbers start on the new bottom row, every other obstacle above
        // the new last inner row.
        for (int j = 0; j < 60; ++j) {
            const ObstacleSlot& o = b.w().Obstacles[j];
            const int top = o.Sprite->top();
            // In the step from 540 to 520 a climber must start at 500. A layout still using the
            // old height would put it at 520, just below the visible field, while the others must
            // stay at 440 or higher up.
            if (o.Kind == 1 && o.Heading == 1) {
                EXPECT_EQ(top, c.after - 20) << what << ", obstacle " << j;
            } else {
                EXPECT_LE(top, c.after - 80) << what << ", obstacle " << j;
            }
        }
    }
}

TEST(Lives, ACompletedLevelGivesALifeBackUpToFourAndAFreshBoard) {
    struct Case {
        int before, after;
    };
    for (const Case& c : {Case{4, 4}, Case{3, 4}, Case{2, 3}, Case{1, 2}}) {
        Board b(gmRedWorm, c.before);
        b.w().Score = 70;
        b.w().WormLength = 7;
        b.eatEverything();
        b.tick();
        EXPECT_EQ(b.w().Lives, c.after) << c.before;
        EXPECT_EQ(b.w().Score, 170);
        EXPECT_EQ(b.form.PoangText->caption(), "170");
        EXPECT_EQ(b.w().WormLength, 2);
        // Unlike a crash, a completed level does not interrupt play: the next tick runs on the
        // fresh board.
        EXPECT_TRUE(b.form.MainTimer.enabled());
        for (const FoodSlot& f : b.w().Foods) {
            EXPECT_TRUE(f.Sprite->visible());
            // The food is visible again but only marked for placement; a later tick gives it its
            // cell.
            EXPECT_EQ(f.NeedsPlacement, 1);
        }
        for (int j = 1; j <= 10; ++j) EXPECT_TRUE(b.form.FP(j).visible()) << j;
        b.expectLivesShown(c.after, "completed with " + std::to_string(c.before));
    }
}

TEST(Lives, ACompletedLevelStopsTheLevelAndTheScoreAtTheLargestTheirFieldsHold) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t level, score, levelAfter, scoreAfter;
    };
    // The first row ends one short of the limit and the second lands on it exactly, both by plain
    // addition: top - 101 + 100 is top - 1. The last two would overflow, and must stay at the
    // limit instead of wrapping to a negative number.
    const Case cases[] = {
        {top - 2, top - 101, top - 1, top - 1},
        {top - 1, top - 100, top, top},
        {top - 1, top - 1, top, top},
        {top, top, top, top},
    };
    for (const Case& c : cases) {
        Board b(gmRedWorm, 3);
        b.w().Level = c.level;
        b.w().Score = c.score;
        b.eatEverything();
        b.tick();
        const std::string what =
            "level " + std::to_string(c.level) + ", score " + std::to_string(c.score);
        EXPECT_EQ(b.w().Level, c.levelAfter) << what;
        EXPECT_EQ(b.w().Score, c.scoreAfter) << what;
        EXPECT_EQ(b.form.LevelText->caption(), "LEVEL: " + std::to_string(c.levelAfter)) << what;
        EXPECT_EQ(b.form.PoangText->caption(), std::to_string(c.scoreAfter)) << what;
        EXPECT_EQ(b.w().Lives, 4) << what;
    }
}

TEST(Lives, AScoreStoppedAtItsLimitIsStillARecord) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    Board b(gmRedWorm, 1);
    b.form.HighScores.scores[9] = 500;
    b.w().Level = 20;
    // Adding 100 would pass the limit by 60, so the score stops at top. A wrapped, negative score
    // would not beat the 500 in tenth place, and no name entry would open.
    b.w().Score = top - 40;
    b.eatEverything();
    b.tick();
    ASSERT_EQ(b.w().Score, top);
    // The life the level gave back is lost again: the next crash ends the game.
    b.w().Lives = 1;
    // Must come before crashNextTick, which puts Obstacles[0] on the crash cell; parking
    // afterwards would take that stone away again.
    testing_game::parkObstacles(b.w());
    b.crashNextTick();
    b.tick();
    EXPECT_TRUE(b.form.GameOverText->visible());
    EXPECT_EQ(b.form.GameOverText->caption(), "GAME OVER - LEVEL 21");
    EXPECT_TRUE(b.form.HighText->enabled());
    EXPECT_EQ(b.form.focused(), b.form.HighText);
}

TEST(Lives, TheLevelLabelIsWrittenEveryTick) {
    Board b(gmRedWorm, 4);
    b.w().Level = 13;
    b.tick();
    EXPECT_EQ(b.form.LevelText->caption(), "LEVEL: 13");
    // The label must show 5, not 4, so it is written after the completed level has been counted in
    // the same tick.
    b.w().Level = 4;
    b.eatEverything();
    b.tick();
    EXPECT_EQ(b.form.LevelText->caption(), "LEVEL: 5");
}

TEST(Lives, TheLivesPicturesShowTheHeadForEveryLifeLeftAndTheGhostsForTheRest) {
    for (int lives = 0; lives <= 4; ++lives) {
        for (bool headShown : {true, false}) {
            Board b(gmBlueWorm, lives);
            // A hidden head still lends its picture to the lives display, which matters after a
            // crash, when the head is hidden.
            b.w().Worm1[0].Sprite->setVisible(headShown);
            b.tick();
            b.expectLivesShown(lives, "lives " + std::to_string(lives) +
                                          (headShown ? "" : ", head hidden"));
        }
    }
}

TEST(Lives, TheLivesLeftFollowTheHeadsPicturesAndTurns) {
    Board b(gmRedWorm, 3);
    std::vector<bool> second;
    for (int t = 0; t < 8; ++t) {
        // The turn comes before the sixth tick. The alternation keeps its rhythm through it: the
        // second picture shows at ticks 3 and 4 and again at 7, first facing right, then down.
        if (t == 5) b.key(tk::vk::Down);
        b.tick();
        b.expectLivesShown(3, "tick " + std::to_string(t));
        const tk::Picture& fh1 = b.form.FH(1).picture();
        second.push_back(fh1.sameAs(b.form.pic(Pic::HuvudH2)) ||
                         fh1.sameAs(b.form.pic(Pic::HuvudN2)));
    }
    EXPECT_EQ(second, (std::vector<bool>{false, false, false, true, true, false, false, true}));
    EXPECT_TRUE(b.looksLike(b.form.FH(1), b.form.pic(Pic::HuvudN2)));
}

TEST(Lives, ACrashOfALongSingleWormAlsoHidesSegments51And52) {
    for (int lives : {2, 1}) {
        Board b(gmRedWorm, lives);
        b.w().WormLength = 60;
        b.crashNextTick();
        // Slots 2 to 59 fill two rows far below the crash: slot 39 stands at (780, 300), slot 40
        // at (0, 320). No two share a cell, so the stone is the only thing the head meets.
        for (int k = 2; k < 60; ++k)
            Board::place(b.w().Worm1[k], {20 * (k % 40), 300 + 20 * (k / 40)});
        b.tick();
        for (int k = 0; k < 60; ++k) {
            // Slots 50 and 51 double as the first two of Worm2, which every crash hides. The rest
            // stay visible even with one life, where the end of the game sets the length to 2.
            const bool hidden = k == 0 || k == 1 || k == 50 || k == 51;
            EXPECT_EQ(b.w().Worm1[k].Sprite->visible(), !hidden)
                << "lives " << lives << " slot " << k;
        }
    }
}

TEST(Lives, WhenPlayerTwoCrashesTheSmokeStandsOnPlayerOnesFirstSegment) {
    Board b(gmTwoPlayer, 3);
    Board::place(b.w().Worm1[0], {200, 100});
    Board::place(b.w().Worm1[1], {180, 100});
    Board::place(b.w().Worm2[0], {600, 400});
    // Overrides the rightward heading that place has just given, both for the segment and for the
    // direction player 2 steers in.
    b.w().Worm2[0].Direction = b.w().Direction2 = dirLeft;
    b.stoneAt({600, 400});
    b.tick();
    EXPECT_EQ(b.w().Lives, 2);
    // Player 1's segment 1 has moved from 180 to 200 in this tick, and the smoke takes its cell
    // even though the crash happened at (600, 400).
    EXPECT_EQ(b.cellOf(b.form.expl(1)), (Cell{200, 100}));
    EXPECT_EQ(b.cellOf(*b.form.Dod1), (Cell{200, 80}));
    b.expectHeadsAndFirstSegmentsHidden("player 2's crash");
}
