// The 100 ms game tick: fourteen steps, always all of them, in this order.
#include "game/rules/tick/Tick.h"
#include "game/rules/sequences/Sequences.h"

namespace tick {

void MainTimerTimer(game::Context& g) {
    g.T.Timermusik.setEnabled(false);      // 1. no title music during a game
    RaisePopup(g);                         // 2.
    sequences::SpiderTrigger(g);           // 3.
    g.F.Crashed = false;                   // 4.
    AnimateHeads(g);                       // 5.
    PlaceFoods(g);                         // 6.
    SegmentPass(g);                        // 7. with the collision tests and the obstacle pass
    RevealObstacles(g);                    // 8.
    TwinkleFood(g);                        // 9.
    FoodPass(g);                           // 10. sets AllEaten
    if (g.F.Crashed) LoseLifeOrEndGame(g); // 11.
    if (g.F.AllEaten) CompleteLevel(g);    // 12.
    UpdateLevelLabel(g);                   // 13.
    UpdateLivesDisplay(g);                 // 14.
}

} // namespace tick
