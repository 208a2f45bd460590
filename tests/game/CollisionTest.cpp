// The fatal collisions: a head against an obstacle or a body, when each is
// found, and the sound each hit replays.
#include "tests/game/GameFixture.h"

#include <algorithm>

using namespace world;
using testing_game::Cell;
using testing_game::seedDrawing;
using testing_game::seedWhereDrifterSteps;

namespace {

// A board with only the heads in play: every body segment hidden off the
// field, every obstacle a hidden stone far away, the food at rest outside.
struct Board : testing_game::Board {
    explicit Board(std::int32_t mode, int length)
        : testing_game::Board({.mode = mode, .wormLength = length}) {}
    static void place(SegmentSlot& s, Cell at, std::int32_t dir, bool shown) {
        s.Sprite->setLeft(at.left);
        s.Sprite->setTop(at.top);
        s.Sprite->setVisible(shown);
        s.Direction = dir;
    }
    // A head placed shown, its own step set too: segment 1 takes it.
    void head1(Cell at, std::int32_t dir) {
        place(w().Worm1[0], at, dir, true);
        w().Direction1 = dir;
    }
    void head2(Cell at, std::int32_t dir) {
        place(w().Worm2[0], at, dir, true);
        w().Direction2 = dir;
    }
    static void obstacle(ObstacleSlot& o, int kind, Cell at, bool shown) {
        o.Kind = kind;
        o.Heading = kind == 1 ? 1 : 0; // a drifter here always climbs
        o.Sprite->setLeft(at.left);
        o.Sprite->setTop(at.top);
        o.Sprite->setVisible(shown);
    }
    bool crashed() const { return form.Crashed; }
    int count(const std::string& sound) const {
        const std::vector<std::string> s = sounds();
        return int(std::count(s.begin(), s.end(), sound));
    }
};

} // namespace

TEST(Collision, PlayerOneEnteringAnObstacleDiesOnTheNextTickEvenIfItMovesAway) {
    for (bool drifter : {false, true}) {
        Board b(gmRedWorm, 2);
        b.head1({100, 20}, dirRight);
        Board::place(b.w().Worm1[1], {80, 20}, dirRight, true);
        Board::obstacle(b.w().Obstacles[0], drifter ? 1 : 2, {120, 20}, true);

        b.w().random.seed_with(seedWhereDrifterSteps(false));
        b.tick(); // the head steps onto the obstacle's cell
        EXPECT_FALSE(b.crashed());
        EXPECT_EQ(b.w().Lives, 4);
        EXPECT_EQ(b.w().Worm1[0].Sprite->left(), 120);

        b.w().random.seed_with(seedWhereDrifterSteps(true));
        b.tick(); // and is found there, before the drifter climbs away
        EXPECT_TRUE(b.crashed()) << "drifter " << drifter;
        EXPECT_EQ(b.w().Lives, 3);
        EXPECT_EQ(b.count("replay Hit_i"), 1);
        // The worm has gone on: segment 1 stands on the obstacle's cell.
        EXPECT_EQ(b.w().Worm1[1].Sprite->left(), 120);
        EXPECT_EQ(b.w().Worm1[1].Sprite->top(), 20);
        EXPECT_EQ(b.form.expl(1).left(), 120);
        EXPECT_EQ(b.form.expl(1).top(), 20);
        if (drifter) {
            EXPECT_EQ(b.w().Obstacles[0].Sprite->top(), 0);
        }
    }
}

TEST(Collision, AHeadMeetsAnObstacleBeforeTheObstacleMovesForPlayerOneAndAfterForPlayerTwo) {
    enum Obstacle { Stone, HiddenStone, DrifterStays, DrifterStepsAway, DrifterStepsOnto };
    struct Case {
        const char* what;
        std::int32_t mode;
        int player;
        Obstacle obstacle;
        bool crash;
    };
    const Case cases[] = {
        {"p1 on a stone", gmRedWorm, 1, Stone, true},
        {"p1 on a drifter that stays", gmRedWorm, 1, DrifterStays, true},
        {"p1 on a drifter that climbs away", gmRedWorm, 1, DrifterStepsAway, true},
        {"a drifter climbing onto p1", gmRedWorm, 1, DrifterStepsOnto, false},
        {"p1 on a hidden stone", gmRedWorm, 1, HiddenStone, false},
        {"p1 on a stone, two players", gmTwoPlayer, 1, Stone, true},
        {"a drifter climbing onto p1, two players", gmTwoPlayer, 1, DrifterStepsOnto, false},
        {"p2 on a stone", gmTwoPlayer, 2, Stone, true},
        {"p2 on a drifter that stays", gmTwoPlayer, 2, DrifterStays, true},
        {"p2 on a drifter that climbs away", gmTwoPlayer, 2, DrifterStepsAway, false},
        {"a drifter climbing onto p2", gmTwoPlayer, 2, DrifterStepsOnto, true},
        {"p2 on a hidden stone", gmTwoPlayer, 2, HiddenStone, false},
        {"worm 2's head sprite on a stone, one player", gmRedWorm, 2, Stone, false},
    };
    const Cell cell{400, 300}, below{400, 320};
    for (const Case& c : cases) {
        Board b(c.mode, 2);
        b.head1({100, 20}, dirRight);
        if (c.player == 1)
            b.head1(cell, dirRight);
        else
            b.head2(cell, dirLeft);
        const bool drifter = c.obstacle >= DrifterStays;
        Board::obstacle(b.w().Obstacles[0], drifter ? 1 : 2,
                        c.obstacle == DrifterStepsOnto ? below : cell, c.obstacle != HiddenStone);
        b.w().random.seed_with(seedWhereDrifterSteps(c.obstacle >= DrifterStepsAway));
        b.tick();
        EXPECT_EQ(b.crashed(), c.crash) << c.what;
        EXPECT_EQ(b.count("replay Hit_i"), c.crash ? 1 : 0) << c.what;
        EXPECT_EQ(b.w().Lives, c.crash ? 3 : 4) << c.what;
        if (c.obstacle == DrifterStepsOnto || c.obstacle == DrifterStepsAway) {
            EXPECT_EQ(b.w().Obstacles[0].Sprite->top(), c.obstacle == DrifterStepsOnto ? 300 : 280)
                << c.what;
        }
        if (c.crash) continue;
        b.tick(); // the head has moved on: nothing is found later either
        EXPECT_FALSE(b.crashed()) << c.what;
    }
}

TEST(Collision, AHiddenHeadHitsNoObstacle) {
    // A head is hidden while the tick runs under the death sequence; it
    // still moves, but a stone on its cell does it no harm.
    struct Case {
        const char* what;
        std::int32_t mode;
        int player;
        bool hidden;
    };
    const Case cases[] = {
        {"hidden p1", gmRedWorm, 1, true},
        {"hidden p1, two players", gmTwoPlayer, 1, true},
        {"hidden p2", gmTwoPlayer, 2, true},
        {"shown p2", gmTwoPlayer, 2, false},
    };
    const Cell cell{400, 300};
    for (const Case& c : cases) {
        Board b(c.mode, 2);
        b.head1({100, 20}, dirRight);
        if (c.mode == gmTwoPlayer) b.head2({600, 400}, dirLeft);
        SegmentSlot& head = c.player == 1 ? b.w().Worm1[0] : b.w().Worm2[0];
        if (c.player == 1)
            b.head1(cell, dirRight);
        else
            b.head2(cell, dirLeft);
        head.Sprite->setVisible(!c.hidden);
        Board::obstacle(b.w().Obstacles[0], 2, cell, true);
        b.tick();
        EXPECT_EQ(b.crashed(), !c.hidden) << c.what;
        EXPECT_EQ(b.count("replay Hit_i"), c.hidden ? 0 : 1) << c.what;
        EXPECT_EQ(b.w().Lives, c.hidden ? 4 : 3) << c.what;
    }
}

TEST(Collision, TheBodyTestsOfTwoPlayersAndThatNoTestComparesTheHeads) {
    // Where a body segment stands at the start of the tick: on a cell of its
    // own, or on the head of player 1 or 2; shown or hidden.
    struct Place {
        bool shown;
        int onHeadOf;
    };
    struct Case {
        const char* what;
        std::int32_t mode;
        int k;
        Place body1, body2; // Worm1[k], Worm2[k] (two players only)
        bool headsMeet;
        int dies;
    };
    const Case cases[] = {
        {"p1 on its own body", gmTwoPlayer, 2, {true, 1}, {true, 0}, false, 1},
        {"p1 on its own hidden segment", gmTwoPlayer, 2, {false, 1}, {true, 0}, false, 0},
        {"p1 on p2's body", gmTwoPlayer, 2, {true, 0}, {true, 1}, false, 1},
        {"p1 on p2's body, p1's segment hidden", gmTwoPlayer, 2, {false, 0}, {true, 1}, false, 0},
        {"p2 on its own body", gmTwoPlayer, 2, {true, 0}, {true, 2}, false, 1},
        {"p2 on its own hidden segment", gmTwoPlayer, 2, {true, 0}, {false, 2}, false, 0},
        {"p2 on p1's body", gmTwoPlayer, 2, {true, 2}, {true, 0}, false, 1},
        {"p2 on p1's body, p2's segment hidden", gmTwoPlayer, 2, {true, 2}, {false, 0}, false, 0},
        {"p1 on both bodies at once", gmTwoPlayer, 2, {true, 1}, {true, 1}, false, 2},
        {"each on its own body", gmTwoPlayer, 3, {true, 1}, {true, 2}, false, 2},
        {"head on head", gmTwoPlayer, 2, {true, 0}, {true, 0}, true, 0},
        {"one player, on its own body", gmRedWorm, 2, {true, 1}, {}, false, 1},
        {"one player, on segment 56", gmRedWorm, 55, {true, 1}, {}, false, 1},
        {"one player, on a hidden segment", gmRedWorm, 2, {false, 1}, {}, false, 0},
    };
    const Cell heads[3] = {{300, 250}, {200, 100}, {600, 400}};
    for (const Case& c : cases) {
        const bool two = c.mode == gmTwoPlayer;
        Board b(c.mode, std::max(4, c.k + 1));
        b.head1(heads[1], dirRight);
        if (two) b.head2(c.headsMeet ? heads[1] : heads[2], dirLeft);
        Board::place(b.w().Worm1[c.k], heads[c.body1.onHeadOf], dirRight, c.body1.shown);
        if (two) {
            Cell own = heads[c.body2.onHeadOf];
            if (c.body2.onHeadOf == 0) own.top += 20; // not on body1's cell
            Board::place(b.w().Worm2[c.k], own, dirLeft, c.body2.shown);
        }
        b.tick();
        EXPECT_EQ(b.crashed(), c.dies > 0) << c.what;
        EXPECT_EQ(b.count("replay Die_a"), c.dies) << c.what;
        EXPECT_EQ(b.w().Lives, c.dies > 0 ? 3 : 4) << c.what;
    }
}

TEST(Collision, EveryHitReplaysItsOwnSound) {
    struct Case {
        const char* what;
        bool stone1, stone2, body, player2OnStone;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"an obstacle", true, false, false, false, {"replay Hit_i"}},
        {"the body", false, false, true, false, {"replay Die_a"}},
        // The body tests run at the body slots, the obstacle tests at the head's turn.
        {"an obstacle and the body", true, false, true, false, {"replay Die_a", "replay Hit_i"}},
        {"two obstacles on one cell", true, true, false, false, {"replay Hit_i", "replay Hit_i"}},
        {"both players on obstacles", true, false, false, true, {"replay Hit_i", "replay Hit_i"}},
    };
    const Cell cell{200, 100};
    for (const Case& c : cases) {
        Board b(gmTwoPlayer, 4);
        b.head1(cell, dirRight);
        b.head2({600, 400}, dirLeft);
        if (c.stone1) Board::obstacle(b.w().Obstacles[3], 2, cell, true);
        if (c.stone2) Board::obstacle(b.w().Obstacles[7], 3, cell, true);
        if (c.body) Board::place(b.w().Worm1[3], cell, dirRight, true);
        if (c.player2OnStone) Board::obstacle(b.w().Obstacles[5], 4, {600, 400}, true);
        b.tick();
        EXPECT_EQ(b.sounds(), c.sounds) << c.what;
        EXPECT_EQ(b.w().Lives, 3) << c.what; // one shared life, however many hits
    }
}
