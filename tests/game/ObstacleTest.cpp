// Obstacles in motion: the drifters' paths across the edges, when a drifter
// steps, the pictures every obstacle flickers between, and how obstacles
// come into play as the worm grows.
#include "tests/game/GameFixture.h"

#include <algorithm>
#include <ostream>

using namespace world;
using screen::Pic;
using testing_game::Cell;
using testing_game::Game;
using testing_game::seedDrawing;

namespace {

// A board with nothing in play but what a test puts there: the head hidden
// and alone, every obstacle a hidden stone far off the field, the food at
// rest outside it.
struct Field : testing_game::Board {
    Field() : testing_game::Board({.wormLength = 1, .quiet = false}) {
        w().Worm1[0].Sprite->hide();
    }
    static void put(ObstacleSlot& o, int kind, int heading, Cell at, bool shown) {
        o.Kind = kind;
        o.Heading = heading;
        o.Sprite->setLeft(at.left);
        o.Sprite->setTop(at.top);
        o.Sprite->setVisible(shown);
    }
    Cell at(int j) { return {w().Obstacles[j].Sprite->left(), w().Obstacles[j].Sprite->top()}; }
    // Steps obstacle 0 n times and gives every cell it stood on after a step.
    std::vector<Cell> walk(int heading, int height, Cell start, int n) {
        form.PanelBana->setHeight(height);
        put(w().Obstacles[0], 1, heading, start, true);
        std::vector<Cell> cells;
        for (int i = 0; i < n; ++i) {
            form.StepObstacle(0);
            cells.push_back(at(0));
        }
        return cells;
    }
};

// The values a coordinate takes along a walk, each run of equal values once.
std::vector<int> lanes(const std::vector<Cell>& cells, int Cell::*coordinate) {
    std::vector<int> out;
    for (const Cell& c : cells)
        if (out.empty() || out.back() != c.*coordinate) out.push_back(c.*coordinate);
    return out;
}

// A seed whose first draw of Random(n) gives value.

// The draws one tick makes up to its food twinkle, foreseen on a copy of the
// generator: the spider's trigger, then obstacle by obstacle a Random(6)
// for a shown drifter (-1: no draw) and a Random(20) + 1 for the picture.
struct TickDraws {
    std::array<int, 60> step;
    std::array<int, 60> picture;
    RandomGenerator after; // as the generator must stand after the tick
};
TickDraws foresee(const World& w) {
    TickDraws d;
    RandomGenerator r = w.random;
    r(300);
    for (int j = 0; j < 60; ++j) {
        const ObstacleSlot& o = w.Obstacles[j];
        d.step[j] = o.Sprite->visible() && o.Kind == 1 ? r(6) : -1;
        d.picture[j] = r(20) + 1;
    }
    r(20); // the food twinkle
    d.after = r;
    return d;
}

} // namespace

TEST(Obstacle, DriftersStepAlongTheirHeadingAndJumpAcrossTheEdges) {
    struct Case {
        int heading, height;
        Cell start;
        std::vector<Cell> path;
    };
    const Case cases[] = {
        // Up: two steps above the field, then the bottom row one column right.
        {1, 540, {100, 40}, {{100, 20}, {100, 0}, {100, -20}, {100, -40}, {120, 520}, {120, 500}}},
        {1, 400, {100, 0}, {{100, -20}, {100, -40}, {120, 380}}},
        {1, 500, {100, 0}, {{100, -20}, {100, -40}, {120, 480}}},
        // Right: two columns beyond the edge, then -40 one row lower, -20, 0.
        {2,
         540,
         {760, 100},
         {{780, 100}, {800, 100}, {820, 100}, {-40, 120}, {-20, 120}, {0, 120}, {20, 120}}},
        {2, 400, {800, 380}, {{820, 380}, {-40, 400}, {-20, 400}, {0, 400}}},
        // Down: three rows below the field, then Top 20 one column left.
        {3, 540, {100, 500}, {{100, 520}, {100, 540}, {100, 560}, {100, 580}, {80, 20}, {80, 40}}},
        {3, 400, {100, 360}, {{100, 380}, {100, 400}, {100, 420}, {100, 440}, {80, 20}}},
        {3, 500, {100, 460}, {{100, 480}, {100, 500}, {100, 520}, {100, 540}, {80, 20}}},
        // Left: from Left 20 straight to 840 one row up, then 820, 800, 780.
        {4,
         540,
         {60, 100},
         {{40, 100}, {20, 100}, {840, 80}, {820, 80}, {800, 80}, {780, 80}, {760, 80}}},
        {4, 400, {40, 0}, {{20, 0}, {840, -20}, {820, -20}}},
    };
    for (const Case& c : cases) {
        Field f;
        EXPECT_EQ(f.walk(c.heading, c.height, c.start, int(c.path.size())), c.path)
            << "heading " << c.heading << " from " << c.start << " on H " << c.height;
    }
}

TEST(Obstacle, EachJumpShiftsADrifterOneLaneAlongAFixedRoundOfLanes) {
    struct Case {
        int heading, height;
        Cell start;
        int Cell::*lane;
        std::vector<int> lanes;
    };
    const Case cases[] = {
        {1, 540, {760, 0}, &Cell::left, {760, 780, 800, 820, 0, 20}},
        {1, 400, {760, 0}, &Cell::left, {760, 780, 800, 820, 0, 20}},
        {2, 540, {0, 500}, &Cell::top, {500, 520, 540, 560, 0, 20}},
        {2, 400, {0, 360}, &Cell::top, {360, 380, 400, 420, 0, 20}},
        {2, 500, {0, 460}, &Cell::top, {460, 480, 500, 520, 0, 20}},
        {3, 540, {40, 20}, &Cell::left, {40, 20, 0, -20, -40, 780, 760}},
        {3, 400, {40, 20}, &Cell::left, {40, 20, 0, -20, -40, 780, 760}},
        {4, 540, {780, 40}, &Cell::top, {40, 20, 0, -20, 580, 560, 540, 520, 500}},
        {4, 400, {780, 40}, &Cell::top, {40, 20, 0, -20, 440, 420, 400, 380, 360}},
        {4, 500, {780, 40}, &Cell::top, {40, 20, 0, -20, 540, 520, 500, 480, 460}},
    };
    for (const Case& c : cases) {
        Field f;
        // A lap takes at most 44 steps: enough laps for every lane listed.
        std::vector<Cell> path = {c.start};
        for (Cell cell : f.walk(c.heading, c.height, c.start, 46 * int(c.lanes.size() - 1)))
            path.push_back(cell);
        std::vector<int> seen = lanes(path, c.lane);
        seen.resize(std::min(seen.size(), c.lanes.size()));
        EXPECT_EQ(seen, c.lanes) << "heading " << c.heading << " on H " << c.height;
    }
}

TEST(Obstacle, ADownwardDrifterNeverComesBackAtTopZeroNorALeftwardOneAtLeftZero) {
    struct Case {
        int heading;
        Cell start;
        int Cell::*along;
    };
    for (const Case& c : {Case{3, {400, 20}, &Cell::top}, Case{4, {780, 200}, &Cell::left}}) {
        Field f;
        for (const Cell& cell : f.walk(c.heading, 540, c.start, 600))
            ASSERT_NE(cell.*c.along, 0) << "heading " << c.heading << " at " << cell;
    }
}

TEST(Obstacle, TheTickStepsAShownDrifterExactlyWhenItsDrawIsOne) {
    Field f;
    f.w().random.seed_with(4242);
    // Shown drifters of all eight headings, hidden ones of all eight, and
    // shown stones of the three still kinds.
    for (int h = 1; h <= 8; ++h) {
        Field::put(f.w().Obstacles[h - 1], 1, h, {80 * h, 260}, true);
        Field::put(f.w().Obstacles[h + 7], 1, h, {80 * h, 360}, false);
    }
    for (int k = 2; k <= 4; ++k) Field::put(f.w().Obstacles[14 + k], k, 0, {80 * k, 160}, true);

    int standingDrawsOfOne = 0;
    for (int t = 0; t < 300; ++t) {
        TickDraws d = foresee(f.w());
        std::array<Cell, 60> before;
        for (int j = 0; j < 60; ++j) before[j] = f.at(j);
        f.tick();
        for (int j = 0; j < 20; ++j) {
            const ObstacleSlot& o = f.w().Obstacles[j];
            const bool drifts = o.Kind == 1 && o.Heading <= 4;
            EXPECT_EQ(f.at(j) != before[j], drifts && d.step[j] == 1)
                << "obstacle " << j << " heading " << o.Heading << " tick " << t;
            if (o.Kind == 1 && o.Heading > 4 && d.step[j] == 1) ++standingDrawsOfOne;
            EXPECT_EQ(o.Sprite->visible(), j < 8 || (j >= 16 && j <= 18)) << j;
        }
        // Every draw foreseen was made, and no other: the standing drifters
        // draw too, the hidden ones and the stones do not.
        ASSERT_EQ(f.w().random.next(), d.after.next()) << "tick " << t;
    }
    EXPECT_GT(standingDrawsOfOne, 0);
}

TEST(Obstacle, DriftersStepAboutOnceInSixTicks) {
    Field f;
    f.w().random.seed_with(77);
    for (int h = 1; h <= 4; ++h) Field::put(f.w().Obstacles[h - 1], 1, h, {200 * h, 260}, true);
    const int ticks = 3000;
    int steps = 0;
    for (int t = 0; t < ticks; ++t) {
        std::array<Cell, 4> before;
        for (int j = 0; j < 4; ++j) before[j] = f.at(j);
        f.tick();
        for (int j = 0; j < 4; ++j) steps += f.at(j) != before[j];
    }
    // 2000 expected; the spread is about 41.
    EXPECT_GT(steps, 1800);
    EXPECT_LT(steps, 2200);
}

TEST(Obstacle, EachObstacleVariesBetweenThePicturesOfItsKindAndHeading) {
    struct Case {
        int kind, heading;
        std::vector<Pic> byDraw; // the picture for a draw of 1, 2, ...; above: no change
    };
    const std::vector<Pic> standing = {Pic::HinderBild,   Pic::HinderBild2,  Pic::HinderBild9,
                                       Pic::HinderBild10, Pic::HinderBild11, Pic::HinderBild12,
                                       Pic::HinderBild13, Pic::HinderBild14};
    const Case cases[] = {
        {1, 1, {Pic::HinderBild9, Pic::HinderBild10}},
        {1, 2, {Pic::HinderBild, Pic::HinderBild2}},
        {1, 3, {Pic::HinderBild11, Pic::HinderBild12}},
        {1, 4, {Pic::HinderBild13, Pic::HinderBild14}},
        {1, 5, standing},
        {1, 6, standing},
        {1, 7, standing},
        {1, 8, standing},
        {2, 0, {Pic::HinderBild3, Pic::HinderBild4}},
        {3, 0, {Pic::HinderBild5, Pic::HinderBild7}},
        {4, 0, {Pic::Hinderbild6, Pic::HinderBild8}},
    };
    Field f;
    ObstacleSlot& o = f.w().Obstacles[0];
    for (const Case& c : cases) {
        for (int r = 1; r <= 20; ++r) {
            Field::put(o, c.kind, c.heading, {100, 100}, false);
            o.Sprite->setPicture(f.form.pic(Pic::Svans));
            f.w().random.seed_with(seedDrawing(20, r - 1));
            f.form.VaryObstaclePicture(0);
            const Pic expected =
                r <= int(c.byDraw.size()) ? c.byDraw[std::size_t(r - 1)] : Pic::Svans;
            EXPECT_TRUE(o.Sprite->picture().sameAs(f.form.pic(expected)))
                << "kind " << c.kind << " heading " << c.heading << " draw " << r;
        }
    }
}

TEST(Obstacle, TheTickVariesThePictureOfEveryObstacleShownOrHidden) {
    Field f;
    f.w().random.seed_with(99);
    for (int h = 1; h <= 8; ++h)
        Field::put(f.w().Obstacles[h - 1], 1, h, {80 * h, 260}, h % 2 == 0);
    for (int k = 2; k <= 4; ++k) Field::put(f.w().Obstacles[6 + k], k, 0, {80 * k, 160}, k == 3);
    auto choices = [](const ObstacleSlot& o) { return o.Kind == 1 && o.Heading > 4 ? 8 : 2; };
    for (int t = 0; t < 100; ++t) {
        for (ObstacleSlot& o : f.w().Obstacles) o.Sprite->setPicture(f.form.pic(Pic::Svans));
        TickDraws d = foresee(f.w());
        f.tick();
        for (int j = 0; j < 60; ++j) {
            const ObstacleSlot& o = f.w().Obstacles[j];
            EXPECT_EQ(!o.Sprite->picture().sameAs(f.form.pic(Pic::Svans)),
                      d.picture[j] <= choices(o))
                << "obstacle " << j << " draw " << d.picture[j];
        }
    }
}

TEST(Obstacle, TheRevealShowsAsManyObstaclesAsTheWormIsLongUpToSixty) {
    struct Case {
        int length, shownBefore, shownAfter;
    };
    const Case cases[] = {
        {1, 0, 1},    {2, 0, 2},     {10, 0, 10},
        {59, 0, 59},  {60, 0, 60},   {10, 30, 30}, // nothing is hidden again
        {61, 30, 30}, {100, 30, 30}, {61, 0, 0},
    };
    Field f;
    for (const Case& c : cases) {
        for (int j = 0; j < 60; ++j) f.w().Obstacles[j].Sprite->setVisible(j < c.shownBefore);
        f.w().WormLength = c.length;
        f.form.RevealObstacles();
        for (int j = 0; j < 60; ++j)
            EXPECT_EQ(f.w().Obstacles[j].Sprite->visible(), j < c.shownAfter)
                << "length " << c.length << " obstacle " << j;
    }
}

TEST(Obstacle, TheFirstTickOfABoardBringsInOneObstaclePerSegment) {
    for (std::int32_t mode : {gmRedWorm, gmTwoPlayer}) {
        Game g;
        g.w().GameMode = mode;
        g.form.NewGame();
        g.tick();
        const int expected = mode == gmTwoPlayer ? 10 : 2;
        for (int j = 0; j < 60; ++j)
            EXPECT_EQ(g.w().Obstacles[j].Sprite->visible(), j < expected)
                << "mode " << mode << " " << j;
    }
}
