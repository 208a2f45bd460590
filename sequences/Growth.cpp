// The worm grows by the clock, not by eating: one segment per event of
// SegTimer, at a pace set by the level.
#include "app/MainForm.h"

using namespace world;

std::int32_t GrowthIntervalForLevel(std::int32_t level) {
    static constexpr std::int32_t table[14] = {120, 3000, 2500, 2000, 1500, 1000, 800,
                                               600, 500,  400,  300,  250,  200,  150};
    return level >= 1 && level <= 13 ? table[level] : 120;
}

void TMainForm::SegTimerTimer() {
    // A length of 1 means no game has started yet: nothing grows.
    if (W.GameMode == gmTwoPlayer) {
        if (W.WormLength < 50 && W.WormLength != 1) ++W.WormLength;
    } else if (W.WormLength < 100 && W.WormLength != 1) {
        ++W.WormLength;
    }
    // Only a changed interval restarts the period.
    SegTimer.setInterval(GrowthIntervalForLevel(W.Level));
}
