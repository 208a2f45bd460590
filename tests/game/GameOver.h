// Reaching the game-over screen for real, for the tests of what follows it.
#pragma once

#include "tests/game/GameFixture.h"

namespace testing_game {

// A one-player game from F1 with nothing on the field that could end it or
// score by chance: the stones and the food are parked off the field.
inline void startGame(Game& g) {
    using namespace world;
    g.key(tk::vk::F1);
    ASSERT_EQ(g.w().GameMode, gmRedWorm);
    ASSERT_TRUE(g.form.MainTimer.enabled());
    parkObstacles(g.w());
    parkFoods(g.w());
}

// The last life: the worm runs right into a stone laid one cell ahead of
// its head, and the tick after the step finds it there. The game is over at
// the clock's present time.
inline void crashWithScore(Game& g, std::int32_t score) {
    using namespace world;
    g.w().Lives = 1;
    g.w().Score = score;
    g.w().Direction1 = dirRight;
    g.tick();
    const tk::Image& head = *g.w().Worm1[0].Sprite;
    tk::Image& stone = *g.w().Obstacles[0].Sprite;
    stone.setLeft((head.left() + 20) % g.form.PanelBana->width());
    stone.setTop(head.top());
    stone.show();
    g.tick();
    g.tick();
    ASSERT_EQ(g.w().Lives, 0);
    ASSERT_TRUE(g.form.GameOverText->visible());
    ASSERT_FALSE(g.form.MainTimer.enabled());
    ASSERT_TRUE(g.form.HighScoreTimer.enabled());
}

} // namespace testing_game
