// Binding the pools to the window's sprites, once, at start-up.
#include "app/MainForm.h"
#include "screen/FoodPictures.h"

using namespace world;

void TMainForm::BindPools() {
    for (int k = 0; k < 100; ++k) W.Worm1[k].Sprite = &Image(k + 1);
    // Worm2[k] shares its sprite with Worm1[k + 50]: Worm2[0] and Worm1[50] are both Image(51).
    // Moving or hiding one therefore changes the other.
    for (int k = 0; k < 50; ++k) W.Worm2[k].Sprite = &Image(k + 51);
    for (int k = 0; k < 50; ++k) W.Worm1[k].Sprite->setTransparent(true);
    // Together with the line above this covers all 100 worm sprites.
    for (int k = 0; k < 50; ++k) W.Worm2[k].Sprite->setTransparent(true);
    for (int k = 0; k < 60; ++k) W.Obstacles[k].Sprite = &Image(k + 101);
    for (int k = 0; k < 60; ++k) W.Obstacles[k].Sprite->setTransparent(true);
    for (int k = 0; k < 10; ++k) W.Foods[k].Sprite = &P(k + 1);
    for (int k = 0; k < 10; ++k) W.Foods[k].Sprite->setPicture(pic(screen::kFoodFirstPicture[k]));
    for (int k = 0; k < 10; ++k) W.Foods[k].Sprite->setTransparent(true);
    for (int k = 0; k < 10; ++k) {
        W.BannerFoods[k].Sprite = &FP(k + 1);
        // Banner slots 0 to 4 start with the flag clear, 5 to 9 with it set.
        W.BannerFoods[k].MovingLeft = k >= 5;
    }
}
