// A player of rules of thumb, for sessions long and varied enough to record
// and play back: it plays by keys alone, a tick at a time, reading the
// board as a player reads the screen. It steers worm 1 (and in two-player
// mode worm 2) away from the cells a shown obstacle or worm stands on,
// toward the nearest food or, told to, into the nearest obstacle, and now
// and then turns at random.
#pragma once

#include "tests/support/HeadlessGame.h"

#include <cstdint>
#include <random>

namespace testing_game {

enum class Aim {
    Eat,   // the nearest food, safely
    Crash, // the nearest shown obstacle
    Roam,  // anywhere safe, away from the food
    // The food, but the board's last one only once the worm is lingerLength
    // long: a longer game, each level lasting a while.
    Linger,
};

class ScriptedPlayer {
  public:
    ScriptedPlayer(Game& g, std::uint32_t seed) : g_(g), rnd_(seed) {}

    // Chooses the keys for the next tick, presses them, and lets the game
    // run a tick's time (100 ms) on.
    void playTick(Aim worm1, Aim worm2 = Aim::Eat);
    // Plays ticks while the game runs (its tick on, or a life's smoke on),
    // at most ticks of them; how many it played.
    int playWhileRunning(int ticks, Aim worm1, Aim worm2 = Aim::Eat);
    // Now and then: a random turn instead of the chosen one, in percent.
    int randomTurns = 3;
    int lingerLength = 40;

  private:
    int choose(int worm, Aim aim);
    Game& g_;
    std::mt19937 rnd_;
};

} // namespace testing_game
