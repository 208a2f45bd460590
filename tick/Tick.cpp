// The 100 ms game tick: fourteen steps, always all of them, in this order.
#include "app/MainForm.h"

void TMainForm::MainTimerTimer() {
    Timermusik.setEnabled(false);     // 1. no title music during a game
    RaisePopup();                     // 2.
    SpiderTrigger();                  // 3.
    Crashed = false;                  // 4.
    AnimateHeads();                   // 5.
    PlaceFoods();                     // 6.
    SegmentPass();                    // 7. with the collision tests and the obstacle pass
    RevealObstacles();                // 8.
    TwinkleFood();                    // 9.
    FoodPass();                       // 10. sets AllEaten
    if (Crashed) LoseLifeOrEndGame(); // 11.
    if (AllEaten) CompleteLevel();    // 12.
    UpdateLevelLabel();               // 13.
    UpdateLivesDisplay();             // 14.
}
