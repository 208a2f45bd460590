// The board a test starts from: a new game of a mode with its first board
// laid out, and everything that could play by itself put out of the way,
// so that only what the test puts down counts. Also the heaviest board the
// game reaches, for the benchmarks.
#pragma once

#include "tests/support/HeadlessGame.h"

#include <cstdint>
#include <optional>

namespace testing_game {

// Parked obstacles are still stones at (-400, -400), where no head, food
// or drifter can meet them. Hidden: hidden too. AsShown: each stays shown
// or hidden as it was, so the tick's reveal is what the test sees.
enum class Parked { Hidden, AsShown };
void parkObstacles(world::World& w, Parked how = Parked::Hidden);

// No food waits to be placed: the next tick draws nothing for them, and
// each stays where it stands.
void restFoods(world::World& w);

// Every food at rest far off the field, at (-600, -600), where no head or
// obstacle meets it.
void parkFoods(world::World& w);

// A head on a cell, stepping one way.
struct HeadAt {
    Cell at;
    std::int32_t dir;
};

struct BoardSetup {
    std::int32_t mode = world::gmRedWorm;
    std::optional<std::int32_t> wormLength = std::nullopt; // nullopt: the new board's own
    std::optional<std::int32_t> lives = std::nullopt;      // nullopt: the new game's four
    Parked obstacles = Parked::Hidden;
    bool foodAtRest = true;
    std::optional<HeadAt> head1 = std::nullopt; // nullopt: where the new board put it
    // Running: the game's timer on as in play, the death sequence's off (the
    // tick is still run by hand). Otherwise the game's timer is held.
    bool running = false;
    bool quiet = true; // the new game's sounds forgotten
};

// Lays the board out on the game as the setup says.
void layBoard(Game& g, const BoardSetup& setup);

// Player 1's head moved onto a cell, the player's key set to dir.
void placeHead1(world::World& w, HeadAt head);

// A game with its board laid out, and the small moves tests make on it.
struct Board : Game {
    explicit Board(const BoardSetup& setup = {}) { layBoard(*this, setup); }

    void head1(Cell at, std::int32_t dir) { placeHead1(w(), {at, dir}); }
    // Player 2's head moved onto a cell, its step and the player's key dir.
    void head2(Cell at, std::int32_t dir);
    tk::Image& seg(int k) { return *w().Worm1[k].Sprite; }
    tk::Image& seg2(int k) { return *w().Worm2[k].Sprite; }
    static Cell cellOf(const tk::Control& c) { return {c.left(), c.top()}; }
};

// A seed under which obstacle 0, the only shown drifter, steps in the next
// tick or stays: its Random(6) is the tick's second draw, after the spider's.
std::uint64_t seedWhereDrifterSteps(bool steps);

// The heaviest board: a two-player game with both worms at 50 segments, each
// running round its own rectangle, sixty shown drifters on the rows between
// and below the rounds (one step keeps them off the worms), all ten foods
// out, the tick's timer on and nothing left to draw.
void heaviestBoard(Game& g);
// Lays the heaviest board again over the game heaviestBoard started.
void relayHeaviestBoard(Game& g);
// Both players' keys for the next step round their rectangles.
void steerRoundTheBoard(Game& g);

} // namespace testing_game
