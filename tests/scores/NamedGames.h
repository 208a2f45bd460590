// Real games for the shared table: played on the headless game by the
// scripted player, each to its game over with a name entered, in every
// mode. The corpus has two such games; the table's tests need more, and
// names that HTML and the code page make much of.
#pragma once

#include "tests/support/HeadlessGame.h"
#include "game/replay/Replay.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scores_tests {

struct NamedGame {
    std::string name;
    std::int32_t mode = 0; // world::GameModes
    replay::Replay replay;
    std::string bytes; // the replay file
};

// The names the games are given, in turn.
const std::vector<std::string>& gameNames();

// What a forger does to the game as it is recorded: before the key that
// starts it, or a while into it (recording again from there, as the
// recorder's recordFromHere() lets anyone).
struct Forge {
    std::function<void(testing_game::Game&)> atTitle;
    std::function<void(testing_game::Game&)> midGame;
};

// Game i of playNamedGames(), played with a forger at work.
NamedGame playForged(int i, const Forge& forge);

// count games, the modes in turn (red, blue, fruit, two), each from its own
// seed; the same count gives the same games.
std::vector<NamedGame> playNamedGames(int count);

} // namespace scores_tests
