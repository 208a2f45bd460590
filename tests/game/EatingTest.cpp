// Food: where it is placed and pushed, the twinkle, eating it for the
// level's points, and the popup that rises from the meal.
#include "tests/game/GameFixture.h"

#include <limits>
#include <set>

using namespace world;
using screen::Pic;
using testing_game::Cell;
using testing_game::Game;
using testing_game::seedDrawing;
using testing_game::seedWhereDrifterSteps;

namespace {

// A board with the head of player 1 alone in play: the body hidden, every
// obstacle a hidden stone far away, the food at rest outside the field.
struct Board : testing_game::Board {
    // The head starts at (100, 20) heading right and steps 20 pixels a tick, so the first tick
    // puts it on (120, 20). That is why so many tests below lay their food on that cell. With a
    // worm of length 1 there is no body in play to collide with.
    explicit Board(std::int32_t mode = gmRedWorm)
        : testing_game::Board(
              {.mode = mode, .wormLength = 1, .head1 = testing_game::HeadAt{{100, 20}, dirRight}}) {
    }
    // Food j (1 to 10) shown and in place on a cell.
    tk::Image& food(int j, Cell at) {
        // Foods are numbered from 1 in these tests and in FP(), but the slots count from 0, so
        // food 10 is Foods[9]. A j of 0 or 11 would index outside the ten foods.
        tk::Image& f = *w().Foods[j - 1].Sprite;
        f.setLeft(at.left);
        f.setTop(at.top);
        f.show();
        // A slot still marked for placement would be moved to a random cell by the tick, and the
        // food would be gone from the cell the test chose.
        w().Foods[j - 1].NeedsPlacement = 0;
        return f;
    }
    tk::Image& food(int j) { return *w().Foods[j - 1].Sprite; }
};

// The two tables are parallel: food j shows either kFirst[j - 1] or kSecond[j - 1], so food 3
// alternates between p13 and p23.
constexpr Pic kFirst[10] = {Pic::p11, Pic::p12, Pic::p13, Pic::p14, Pic::p15,
                            Pic::p16, Pic::p17, Pic::p18, Pic::p19, Pic::p20};
constexpr Pic kSecond[10] = {Pic::P21, Pic::p22, Pic::p23, Pic::p24, Pic::p25,
                             Pic::p26, Pic::p27, Pic::p28, Pic::p29, Pic::p30};

} // namespace

// Both meals fall in a single tick, at level 1's 10 points each, which makes 20. The other eight
// foods must remain shown along with their FP pictures, which also keeps the level from being
// complete.
TEST(Eating, TwoFoodsOnOneCellAreBothEaten) {
    Board b;
    b.food(3, {120, 20});
    b.food(7, {120, 20});
    b.tick();
    EXPECT_EQ(b.w().Score, 20);
    EXPECT_EQ(b.form.PoangText->caption(), "20");
    // The sound number is the slot index, one less than the food's number: food 3 plays #2 and
    // food 7 plays #6. Comparing the whole list also fixes the order, lower slot first.
    EXPECT_EQ(b.sounds(), (std::vector<std::string>{"play Slurp#2", "play Slurp#6"}));
    for (int j = 1; j <= 10; ++j) {
        const bool eaten = j == 3 || j == 7;
        EXPECT_EQ(b.food(j).visible(), !eaten) << j;
        EXPECT_EQ(b.form.FP(j).visible(), !eaten) << j;
    }
    // An eaten food stays where it was eaten.
    EXPECT_EQ(b.cellOf(b.food(3)), (Cell{120, 20}));
}

// For each field height, 300 seeds times ten foods give 3000 placements. Comparing the collected
// sets for equality catches both a food outside the range and a column or row that is never
// reached. At height 400 the last row starts at 380, so the largest top allowed is 360.
TEST(Eating, FoodLandsOnAnyCellButTheLastColumnAndRow) {
    Board b;
    for (int height : {540, 400, 200}) {
        b.form.PanelBana->setHeight(height);
        std::set<int> lefts, tops;
        for (std::uint64_t seed = 1; seed <= 300; ++seed) {
            // PlaceFoods clears the mark as it places a food, so all ten have to be marked again
            // before each seed or they would stay where the previous round left them.
            for (FoodSlot& f : b.w().Foods) f.NeedsPlacement = 1;
            b.w().random.seed_with(seed);
            b.form.PlaceFoods();
            for (const FoodSlot& f : b.w().Foods) {
                ASSERT_EQ(f.NeedsPlacement, 0);
                lefts.insert(f.Sprite->left());
                tops.insert(f.Sprite->top());
            }
        }
        std::set<int> allLefts, allTops;
        for (int l = 0; l <= 760; l += 20) allLefts.insert(l);
        for (int t = 0; t <= height - 40; t += 20) allTops.insert(t);
        EXPECT_EQ(lefts, allLefts) << "height " << height;
        EXPECT_EQ(tops, allTops) << "height " << height;
    }
}

// A new game leaves the foods parked at -31, which is not a multiple of 20, so the remainder
// checks tell a placed food from a parked one. The checks against 0 are needed as well, since a
// negative multiple such as -40 also has remainder 0.
TEST(Eating, TheFirstTickOfABoardPutsEveryFoodOnTheGrid) {
    Game g;
    g.w().GameMode = gmRedWorm;
    g.form.NewGame();
    for (const FoodSlot& f : g.w().Foods) ASSERT_EQ(f.Sprite->left(), -31);
    g.tick();
    for (const FoodSlot& f : g.w().Foods) {
        EXPECT_EQ(f.NeedsPlacement, 0);
        EXPECT_TRUE(f.Sprite->visible());
        EXPECT_EQ(f.Sprite->left() % 20, 0);
        EXPECT_EQ(f.Sprite->top() % 20, 0);
        EXPECT_GE(f.Sprite->left(), 0);
        EXPECT_GE(f.Sprite->top(), 0);
    }
}

// Moving a food takes two ticks: the first finds the obstacle on its cell and sets NeedsPlacement,
// the second places it anew and clears the mark. The cases show that a hidden obstacle marks a
// food too, and that an eaten food is moved like the rest but is not shown again by it.
TEST(Eating, FoodUnderAnObstacleMovesOnTheNextTick) {
    struct Case {
        const char* what;
        bool obstacle, obstacleShown, foodEaten, headArrives;
    };
    const Case cases[] = {
        {"under a shown obstacle", true, true, false, false},
        {"under an obstacle not yet shown", true, false, false, false},
        {"eaten, under an obstacle", true, true, true, false},
        {"under an obstacle, eaten before it moves", true, false, false, true},
        {"with no obstacle", false, false, false, false},
    };
    const Cell cell{300, 300};
    for (const Case& c : cases) {
        Board b;
        b.food(1, cell).setVisible(!c.foodEaten);
        ObstacleSlot& o = b.w().Obstacles[40];
        if (c.obstacle) {
            o.Sprite->setLeft(cell.left);
            o.Sprite->setTop(cell.top);
            o.Sprite->setVisible(c.obstacleShown);
        }
        // From (280, 300) the head steps onto the food in the same tick that marks it. The meal
        // still counts for 10 points, and the mark survives it.
        if (c.headArrives) b.head1({280, 300}, dirRight);
        // The fixed seed makes the new cell repeatable. It has to be one that does not draw (300,
        // 300) again, or the check that the food has left would fail although it was placed
        // correctly.
        b.w().random.seed_with(5);
        b.tick(); // the food is marked, and stays for now
        EXPECT_EQ(b.cellOf(b.food(1)), cell) << c.what;
        EXPECT_EQ(b.w().Foods[0].NeedsPlacement, c.obstacle ? 1 : 0) << c.what;
        EXPECT_EQ(b.w().Score, c.headArrives ? 10 : 0) << c.what;
        // This takes the head off the obstacle's cell in the case where it ate there, so the
        // second tick starts from the same position in all cases.
        b.head1({100, 20}, dirRight);
        b.tick(); // and moves
        EXPECT_EQ(b.cellOf(b.food(1)) == cell, !c.obstacle) << c.what;
        EXPECT_EQ(b.w().Foods[0].NeedsPlacement, 0) << c.what;
        EXPECT_EQ(b.food(1).visible(), !c.foodEaten && !c.headArrives) << c.what;
    }
}

// The test for a food under an obstacle uses the drifter's cell after its move. A drifter going
// from (300, 300) to (300, 280) marks a food at 280 and leaves one at 300 alone. The tick only
// sets the mark, so the food itself is still on its old cell at the end.
TEST(Eating, AFoodIsPushedOffTheCellADrifterStepsOntoNotTheOneItLeaves) {
    struct Case {
        const char* what;
        bool foodOnTarget, steps;
        int marked;
    };
    const Case cases[] = {
        {"the drifter steps onto the food", true, true, 1},
        {"the drifter steps off the food", false, true, 0},
        {"the drifter stays on the food", false, false, 1},
        {"the drifter stays short of the food", true, false, 0},
    };
    const Cell start{300, 300}, target{300, 280}; // a climbing drifter's next cell
    for (const Case& c : cases) {
        Board b;
        ObstacleSlot& o = b.w().Obstacles[0];
        o.Kind = 1;
        o.Heading = 1;
        o.Sprite->setLeft(start.left);
        o.Sprite->setTop(start.top);
        o.Sprite->show();
        b.food(1, c.foodOnTarget ? target : start);
        b.w().random.seed_with(seedWhereDrifterSteps(c.steps));
        b.tick();
        // Whether the drifter moves depends on the seed, so this confirms the case really happened
        // before the mark is judged.
        ASSERT_EQ(b.cellOf(*o.Sprite), c.steps ? target : start) << c.what;
        EXPECT_EQ(b.w().Foods[0].NeedsPlacement, c.marked) << c.what;
        EXPECT_EQ(b.cellOf(b.food(1)), c.foodOnTarget ? target : start) << c.what;
    }
}

// An eaten food keeps its cell and is merely hidden, so a head will cross it again. The row is 40
// cells of 20 pixels: player 1 eats on 120 at tick 1 and is back on 120 at tick 41.
TEST(Eating, AnEatenFoodIsNotEatenAgainWhenAHeadCrossesItsCell) {
    struct Case {
        const char* what;
        std::int32_t mode;
        int player;
    };
    const Case cases[] = {
        {"player 1", gmRedWorm, 1},
        {"player 1 of two", gmTwoPlayer, 1},
        {"player 2", gmTwoPlayer, 2},
    };
    for (const Case& c : cases) {
        Board b(c.mode);
        // Each head runs along a row of its own and comes round after 40 ticks.
        b.head1({100, 20}, dirRight);
        if (c.mode == gmTwoPlayer) b.head2({400, 300}, dirLeft);
        const Cell cell = c.player == 1 ? Cell{120, 20} : Cell{380, 300};
        b.food(5, cell);
        b.tick();
        ASSERT_FALSE(b.food(5).visible()) << c.what;
        ASSERT_EQ(b.w().Score, 10) << c.what;
        b.clearSounds();
        for (int t = 2; t <= 41; ++t) b.tick();
        const tk::Image& head = *(c.player == 1 ? b.w().Worm1[0] : b.w().Worm2[0]).Sprite;
        ASSERT_EQ(b.cellOf(head), cell) << c.what << ": the head is back on the cell";
        EXPECT_EQ(b.w().Score, 10) << c.what;
        EXPECT_EQ(b.form.PoangText->caption(), "10") << c.what;
        EXPECT_TRUE(b.sounds().empty()) << c.what;
        EXPECT_FALSE(b.food(5).visible()) << c.what;
        EXPECT_FALSE(b.form.FP(5).visible()) << c.what;
        // The popup of the first meal has long gone by tick 41, as it is shown for 11 ticks, so a
        // visible one here could only come from a second meal.
        EXPECT_FALSE(b.form.Tio->visible()) << c.what << ": no popup for a second meal";
    }
}

// The sprite is reached through two slots, Worm2[0] and Worm1[50]. The one-player cases move it
// over the food as a body segment, the two-player case as a head, and only the latter may hide the
// food, score, play a sound or raise the popup.
TEST(Eating, WormTwosHeadSpriteEatsOnlyInTheTwoPlayerGame) {
    // Outside the two-player game that sprite is worm 1's slot 50, a body
    // segment: it passes over the food like any other.
    struct Case {
        std::int32_t mode;
        bool eaten;
    };
    const Case cases[] = {
        {gmRedWorm, false},
        {gmBlueWorm, false},
        {gmFruitWorm, false},
        {gmTwoPlayer, true},
    };
    const Cell cell{600, 320};
    for (const Case& c : cases) {
        Board b(c.mode);
        if (c.mode == gmTwoPlayer) {
            b.head2({580, 320}, dirRight);
        } else {
            // A worm of 60 moving right: slots 0 to 39 along row 300, then
            // 40 to 59 along row 320, slot 50 one cell short of the food.
            b.w().WormLength = 60;
            for (int k = 0; k < 60; ++k) {
                SegmentSlot& s = b.w().Worm1[k];
                // Forty slots fill one row from 780 down to 0, then the count starts again at 780
                // on the next row. Slot 50 gets 780 - 20 * 10 = 580 on row 320, and its next step
                // is onto the food at 600.
                s.Sprite->setLeft(780 - 20 * (k % 40));
                s.Sprite->setTop(k < 40 ? 300 : 320);
                s.Sprite->show();
                s.Direction = dirRight;
            }
            b.head1({780, 300}, dirRight);
            // The loop placed this sprite through Worm1, so finding it here through Worm2 proves
            // that the two slots share it.
            ASSERT_EQ(b.cellOf(*b.w().Worm2[0].Sprite), (Cell{580, 320}));
        }
        b.food(2, cell);
        b.tick();
        ASSERT_EQ(b.cellOf(*b.w().Worm2[0].Sprite), cell) << "mode " << c.mode;
        EXPECT_EQ(b.food(2).visible(), !c.eaten) << "mode " << c.mode;
        EXPECT_EQ(b.form.FP(2).visible(), !c.eaten) << "mode " << c.mode;
        EXPECT_EQ(b.w().Score, c.eaten ? 10 : 0) << "mode " << c.mode;
        EXPECT_EQ(b.form.Tio->visible(), c.eaten) << "mode " << c.mode;
        EXPECT_EQ(b.sounds().size(), c.eaten ? 1u : 0u) << "mode " << c.mode;
    }
}

// The six segments start at 100, 80, 60, 40, 20 and 0. After tick 1 segment 4 is on the food at
// 40, after tick 2 segment 5, and from tick 3 none. The head travels 37 * 20 = 740 pixels from 100
// to 840, which wraps at 800 to 40.
TEST(Eating, OnlyAHeadEatsFoodUnderTheBody) {
    Board b;
    b.w().WormLength = 6;
    for (int k = 0; k < 6; ++k) {
        SegmentSlot& s = b.w().Worm1[k];
        s.Sprite->setLeft(100 - 20 * k);
        s.Sprite->setTop(20);
        s.Sprite->show();
        s.Direction = dirRight;
    }
    const Cell cell{40, 20}; // under segment 3
    b.food(1, cell);
    // The search starts at slot 1 because the head must not count as body.
    auto bodyOnFood = [&] {
        for (int k = 1; k < 6; ++k)
            if (b.cellOf(*b.w().Worm1[k].Sprite) == cell) return true;
        return false;
    };
    ASSERT_TRUE(bodyOnFood());
    // The worm runs right along its row; its head comes round to the food
    // after 37 ticks, and the body passes over it on the first two.
    for (int t = 1; t <= 37; ++t) {
        b.tick();
        if (t <= 2) {
            EXPECT_TRUE(bodyOnFood()) << "tick " << t;
        }
        EXPECT_EQ(b.food(1).visible(), t < 37) << "tick " << t;
        EXPECT_EQ(b.w().Score, t < 37 ? 0 : 10) << "tick " << t;
    }
    EXPECT_EQ(b.cellOf(*b.w().Worm1[0].Sprite), cell);
}

// The tick that eats the last food adds its 10 points and leaves the level at 1. The next tick
// finds no food shown, raises the level and adds 100, giving 110.
TEST(Eating, TheLevelIsCompleteOnTheTickAfterTheLastFood) {
    Board b;
    for (int j = 1; j <= 9; ++j) b.food(j).hide();
    b.food(10, {120, 20});
    b.tick();
    EXPECT_FALSE(b.food(10).visible());
    EXPECT_EQ(b.w().Level, 1);
    EXPECT_EQ(b.w().Score, 10);
    b.tick();
    EXPECT_EQ(b.w().Level, 2);
    EXPECT_EQ(b.w().Score, 110);
}

// The table equals ten times half the level, rounded down, held between 10 and 100: level 1 would
// give 0 and gets 10, level 7 gives 30, level 25 would give 120 and gets 100.
TEST(Eating, EachFoodIsWorthThePointsOfItsLevel) {
    struct Case {
        int level, points;
    };
    const Case cases[] = {
        {1, 10},   {2, 10},   {3, 10},   {4, 20},   {5, 20},  {6, 30},   {7, 30},
        {8, 40},   {9, 40},   {10, 50},  {11, 50},  {12, 60}, {13, 60},  {14, 70},
        {15, 70},  {16, 80},  {17, 80},  {18, 90},  {19, 90}, {20, 100}, {21, 100},
        {22, 100}, {23, 100}, {24, 100}, {25, 100},
    };
    Board b;
    for (const Case& c : cases) {
        // One board serves all rows, so level, score, head and food are set again each time. The
        // other nine foods stay shown, so no level is completed in between and the level stays as
        // set.
        b.w().Level = c.level;
        b.w().Score = 1000;
        b.head1({100, 20}, dirRight);
        b.food(1, {120, 20});
        b.tick();
        EXPECT_EQ(b.w().Score, 1000 + c.points) << "level " << c.level;
        EXPECT_EQ(b.form.Tio->caption(), std::to_string(c.points)) << "level " << c.level;
        EXPECT_EQ(b.form.PoangText->caption(), std::to_string(1000 + c.points))
            << "level " << c.level;
        EXPECT_TRUE(b.form.Tio->visible());
    }
}

// The cases stand on both sides of the limit. With 100 points, a score of top - 101 ends at top -
// 1 and top - 100 lands exactly on top, while top - 99 would pass it by one and is held at top.
TEST(Eating, TheScoreStopsAtTheLargestItsFieldHolds) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    struct Case {
        int level;
        const char* points;
        std::int32_t before, after;
    };
    const Case cases[] = {
        {20, "100", top - 101, top - 1}, {20, "100", top - 100, top}, {20, "100", top - 99, top},
        {1, "10", top - 9, top},         {1, "10", top, top},
    };
    for (const Case& c : cases) {
        Board b;
        b.w().Level = c.level;
        b.w().Score = c.before;
        b.food(1, {120, 20});
        b.tick();
        const std::string what =
            "level " + std::to_string(c.level) + ", score " + std::to_string(c.before);
        EXPECT_FALSE(b.food(1).visible()) << what;
        EXPECT_EQ(b.w().Score, c.after) << what;
        EXPECT_EQ(b.form.PoangText->caption(), std::to_string(c.after)) << what;
        // The popup still shows what the food was worth.
        EXPECT_EQ(b.form.Tio->caption(), c.points) << what;
    }
}

// Player 2 eats at (380, 300), yet the popup appears at (120, 20), where player 1's head stands
// after its step. Score and sounds are the same as for a meal of player 1.
TEST(Eating, AMealOfPlayerTwoScoresAndThePopupRisesFromPlayerOnesHead) {
    Board b(gmTwoPlayer);
    tk::Image& head2 = *b.w().Worm2[0].Sprite;
    // Only the position is changed here. The test relies on the board having head 2 already
    // heading left, so that it steps from 400 to 380.
    head2.setLeft(400);
    head2.setTop(300);
    b.food(4, {380, 300});
    b.tick();
    EXPECT_EQ(b.w().Score, 10);
    EXPECT_FALSE(b.food(4).visible());
    EXPECT_FALSE(b.form.FP(4).visible());
    EXPECT_EQ(b.sounds(), (std::vector<std::string>{"play Slurp#3"}));
    EXPECT_TRUE(b.form.Tio->visible());
    EXPECT_EQ(b.form.Tio->left(), 120);
    EXPECT_EQ(b.form.Tio->top(), 20);
}

// The popup starts at the head's top, 20, on the tick of the meal and is at 20 - 10 * 10 = -80 ten
// ticks later; the tick after that hides it. A further meal starts the whole rise afresh, so a
// meal at tick 4 gives 4 + 11 = 15 tops.
TEST(Eating, ThePopupRisesTenPixelsATickAndGoesInTheEleventh) {
    struct Case {
        const char* what;
        int secondMealAt;      // the tick of a further meal, or -1
        std::vector<int> tops; // Tio's top after each tick while shown
    };
    const Case cases[] = {
        {"one meal", -1, {20, 10, 0, -10, -20, -30, -40, -50, -60, -70, -80}},
        {"a further meal at tick 4",
         4,
         {20, 10, 0, -10, 20, 10, 0, -10, -20, -30, -40, -50, -60, -70, -80}},
    };
    for (const Case& c : cases) {
        Board b;
        b.food(1, {120, 20});
        std::vector<int> tops;
        int hiddenAt = -1, topWhenHidden = 0;
        for (int t = 0; t < 20; ++t) {
            if (t == c.secondMealAt) {
                // At level 20 a food is worth 100 instead of 10, so the caption shows whether the
                // second meal replaced the first one's text.
                b.w().Level = 20;
                b.food(2, {120 + 20 * t, 20}); // where the head steps this tick
            }
            b.tick();
            if (b.form.Tio->visible()) {
                // Once hidden, the popup must not show again, since no meal follows.
                ASSERT_EQ(hiddenAt, -1) << c.what;
                tops.push_back(b.form.Tio->top());
            } else if (hiddenAt < 0) {
                hiddenAt = t;
                topWhenHidden = b.form.Tio->top();
            } else {
                EXPECT_EQ(b.form.Tio->top(), topWhenHidden) << c.what << ": a hidden popup rests";
            }
        }
        EXPECT_EQ(tops, c.tops) << c.what;
        // Ticks count from 0, so the first hidden tick has the same number as there are tops: 11
        // for one meal.
        EXPECT_EQ(hiddenAt, int(c.tops.size())) << c.what;
        EXPECT_EQ(b.form.Tio->left(), c.secondMealAt < 0 ? 120 : 120 + 20 * c.secondMealAt)
            << c.what;
        EXPECT_EQ(b.form.Tio->caption(), c.secondMealAt < 0 ? "10" : "100") << c.what;
    }
}

TEST(Eating, FoodsAreDrawnTransparently) {
    // Every pixel of a food's picture in the colour of its bottom-left
    // pixel lets the playfield show through; every other pixel is drawn.
    const int fieldTop = 52;
    // Food positions are relative to the playfield, while the rendered canvas covers the window,
    // so fieldTop is added to each y. No such shift is needed for x.
    const Cell cell{400, 300};
    for (int j = 1; j <= 10; ++j) {
        Board b;
        tk::Image& f = b.food(j, cell);
        f.hide();
        const tk::Canvas& under = b.render();
        const int w = f.width(), h = f.height();
        // The pixels are copied out row by row before the second render, so the comparison does
        // not depend on the first canvas staying unchanged. Pixel (x, y) is found again at y * w +
        // x.
        std::vector<tk::Pixel> background;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                background.push_back(under.at(cell.left + x, fieldTop + cell.top + y));
        f.show();
        const tk::Canvas& over = b.render();
        const tk::Picture& p = f.picture();
        const tk::Pixel bottomLeft = p.at(0, h - 1);
        int leftOut = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool key = p.at(x, y) == bottomLeft;
                leftOut += key;
                const tk::Pixel expected = key ? background[std::size_t(y * w + x)] : p.at(x, y);
                // The mask compares the low 24 bits and ignores the top byte of the pixel.
                ASSERT_EQ(over.at(cell.left + x, fieldTop + cell.top + y) & 0xFFFFFF,
                          expected & 0xFFFFFF)
                    << "food " << j << " at " << x << "," << y;
            }
        EXPECT_GT(leftOut, 0) << "food " << j;
    }
}

// One draw out of 20 settles both choices: half of it, rounded down, plus 1 is the food, and an
// odd draw takes the second picture. A draw of 13 gives food 7 with p27.
TEST(Eating, EachTwinkleDrawPicksOneFoodAndOneOfItsPictures) {
    struct Case {
        int r, food;
        Pic picture;
    };
    const Case cases[] = {
        {0, 1, Pic::p11},  {1, 1, Pic::P21},  {2, 2, Pic::p12},   {3, 2, Pic::p22},
        {4, 3, Pic::p13},  {5, 3, Pic::p23},  {6, 4, Pic::p14},   {7, 4, Pic::p24},
        {8, 5, Pic::p15},  {9, 5, Pic::p25},  {10, 6, Pic::p16},  {11, 6, Pic::p26},
        {12, 7, Pic::p17}, {13, 7, Pic::p27}, {14, 8, Pic::p18},  {15, 8, Pic::p28},
        {16, 9, Pic::p19}, {17, 9, Pic::p29}, {18, 10, Pic::p20}, {19, 10, Pic::p30},
    };
    Board b;
    for (const Case& c : cases) {
        // Svans is not among the twinkle pictures, so it serves as a marker: a food still showing
        // it was not touched by the draw.
        for (int j = 1; j <= 10; ++j) b.food(j).setPicture(b.form.pic(Pic::Svans));
        b.w().random.seed_with(seedDrawing(20, c.r));
        b.form.TwinkleFood();
        for (int j = 1; j <= 10; ++j)
            EXPECT_TRUE(
                b.food(j).picture().sameAs(b.form.pic(j == c.food ? c.picture : Pic::Svans)))
                << "draw " << c.r << " food " << j;
    }
}

// Each tick must change exactly one food, and over 400 ticks all 20 pairs of food and picture have
// to turn up. The seed is fixed, so the result is the same on each run.
TEST(Eating, EveryTickOneFoodShownOrNotTakesOneOfItsTwoPictures) {
    Board b;
    b.w().random.seed_with(31);
    // Five foods stay shown on purpose, because with all ten hidden the tick would complete the
    // level and set up a new board.
    for (int j = 1; j <= 5; ++j) b.food(j).hide(); // eaten ones twinkle too
    std::set<std::pair<int, bool>> seen;
    for (int t = 0; t < 400; ++t) {
        for (int j = 1; j <= 10; ++j) b.food(j).setPicture(b.form.pic(Pic::Svans));
        b.tick();
        int changed = 0;
        for (int j = 1; j <= 10; ++j) {
            const tk::Picture& p = b.food(j).picture();
            if (p.sameAs(b.form.pic(Pic::Svans))) continue;
            ++changed;
            const bool first = p.sameAs(b.form.pic(kFirst[j - 1]));
            EXPECT_TRUE(first || p.sameAs(b.form.pic(kSecond[j - 1]))) << "food " << j;
            seen.insert({j, first});
        }
        ASSERT_EQ(changed, 1) << "tick " << t;
    }
    EXPECT_EQ(seen.size(), 20u);
}
