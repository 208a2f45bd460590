// The worm grows by the clock, not by eating: one segment per event of
// SegTimer, at a pace set by the level.
#include "game/rules/sequences/Sequences.h"

using namespace world;

namespace sequences {

std::int32_t GrowthIntervalForLevel(std::int32_t level) {
    static constexpr std::int32_t table[14] = {120, 3000, 2500, 2000, 1500, 1000, 800,
                                               600, 500,  400,  300,  250,  200,  150};
    return level >= 1 && level <= 13 ? table[level] : 120;
}

void SegTimerTimer(game::Context& g) {
    // A length of 1 means no game has started yet: nothing grows.
    if (g.W.GameMode == gmTwoPlayer) {
        if (g.W.WormLength < 50 && g.W.WormLength != 1) ++g.W.WormLength;
    } else if (g.W.WormLength < 100 && g.W.WormLength != 1) {
        ++g.W.WormLength;
    }
    // Only a changed interval restarts the period.
    g.T.SegTimer.setInterval(GrowthIntervalForLevel(g.W.Level));
}

} // namespace sequences
