// Binding the pools to the window's sprites, once, at start-up.
#include "game/rules/board/Board.h"
#include "game/screen/FoodPictures.h"

using namespace world;

namespace board {

// Points the worm, obstacle and food slots at the window's images, then sets pictures and
// transparency through those pointers, so each pool's binding loop must run before the loops that
// use it.
void BindPools(game::Context& g) {
    for (int k = 0; k < 100; ++k) g.W.Worm1[k].Sprite = &g.S.Image(k + 1);
    // Worm 2 shares images 51 to 100 with the upper half of worm 1: Worm2[0] and Worm1[50] are one
    // sprite.
    for (int k = 0; k < 50; ++k) g.W.Worm2[k].Sprite = &g.S.Image(k + 51);
    for (int k = 0; k < 50; ++k) g.W.Worm1[k].Sprite->setTransparent(true);
    for (int k = 0; k < 50; ++k) g.W.Worm2[k].Sprite->setTransparent(true);
    for (int k = 0; k < 60; ++k) g.W.Obstacles[k].Sprite = &g.S.Image(k + 101);
    for (int k = 0; k < 60; ++k) g.W.Obstacles[k].Sprite->setTransparent(true);
    for (int k = 0; k < 10; ++k) g.W.Foods[k].Sprite = &g.S.P(k + 1);
    for (int k = 0; k < 10; ++k)
        g.W.Foods[k].Sprite->setPicture(g.pic(screen::kFoodFirstPicture[k]));
    for (int k = 0; k < 10; ++k) g.W.Foods[k].Sprite->setTransparent(true);
    for (int k = 0; k < 10; ++k) {
        g.W.BannerFoods[k].Sprite = &g.S.FP(k + 1);
        // Slots 0 to 4 start rightward, 5 to 9 leftward.
        g.W.BannerFoods[k].MovingLeft = k >= 5;
    }
}

} // namespace board
