// Sessions played on the headless game by keys, clicks, text and time alone,
// so that what is recorded is all that happened; each game's replay is
// collected as it ends.
#pragma once

#include "game/replay/Replay.h"
#include "game/highscores/HighScoreFile.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace replay_tests {

struct Recorded : testing_game::Game {
    // A window of another size than the headless run's: the clicks are
    // recorded on the game screen, wherever the window puts it.
    explicit Recorded(std::int64_t startMs = 1000, bool startUp = true)
        : Game(startMs, 1024, 768, startUp) {
        form.onGameRecorded = [this](const replay::Replay& r) { games.push_back(r); };
    }
    // A table whose lowest score no game here reaches: the game ends at its
    // game over, with no name to enter. Before start-up.
    void fullTable() {
        world::HighScoreTable t;
        for (int i = 0; i < 10; ++i) {
            t.scores[std::size_t(i)] = 10'000'000 - i;
            t.lines[std::size_t(i)] = world::makeListLine(10'000'000 - i, "Best");
        }
        std::ofstream(folder.path() / scores::kHighScoreFileName, std::ios::binary)
            << scores::formatHighScoreFile(t);
    }
    std::vector<replay::Replay> games;
};

// Plays until the game is over, crashing into the obstacles as they show.
inline void crashToGameOver(Recorded& g, std::uint32_t seed = 1) {
    testing_game::ScriptedPlayer p(g, seed);
    for (int i = 0; i < 20000 && !g.form.GameOverText->visible(); ++i)
        p.playTick(testing_game::Aim::Crash, testing_game::Aim::Crash);
    ASSERT_TRUE(g.form.GameOverText->visible());
}

// A while of play, eating.
inline void eatFor(Recorded& g, int ticks, std::uint32_t seed = 2) {
    testing_game::ScriptedPlayer p(g, seed);
    for (int i = 0; i < ticks; ++i) p.playTick(testing_game::Aim::Eat);
}

} // namespace replay_tests
