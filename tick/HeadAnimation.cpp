// The heads show each of their two pictures for two ticks.
#include "tick/Tick.h"

using namespace world;

namespace tick {

void AnimateHeads(game::Context& g) {
    ++g.W.HeadPhaseTicks;
    if (g.W.HeadPhaseTicks < 2) return;
    g.W.HeadPhaseTicks = 0;
    // The phase flips first; true afterwards means the second pictures.
    g.W.HeadPhase = !g.W.HeadPhase;
    const bool second = g.W.HeadPhase;
    auto valid = [](std::int32_t d) { return d >= dirLeft && d <= dirDown; };
    if (valid(g.W.Direction1))
        g.W.Worm1[0].Sprite->setPicture(
            g.headPicture(g.W.Direction1, g.W.GameMode == gmBlueWorm, second));
    if (g.W.GameMode == gmTwoPlayer && valid(g.W.Direction2))
        g.W.Worm2[0].Sprite->setPicture(g.headPicture(g.W.Direction2, true, second));
}

} // namespace tick
