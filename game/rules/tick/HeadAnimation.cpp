// The heads show each of their two pictures for two ticks.
#include "game/rules/tick/Tick.h"

using namespace world;

namespace tick {

void AnimateHeads(game::Context& g) {
    world::World& W = g.W;
    ++W.HeadPhaseTicks;
    if (W.HeadPhaseTicks < 2) return;
    W.HeadPhaseTicks = 0;
    // The phase flips first; true afterwards means the second pictures.
    W.HeadPhase = !W.HeadPhase;
    const bool second = W.HeadPhase;
    auto valid = [](std::int32_t d) { return d >= dirLeft && d <= dirDown; };
    if (valid(W.Direction1))
        W.Worm1[0].Sprite->setPicture(
            g.headPicture(W.Direction1, W.GameMode == gmBlueWorm, second));
    if (W.GameMode == gmTwoPlayer && valid(W.Direction2))
        W.Worm2[0].Sprite->setPicture(g.headPicture(W.Direction2, true, second));
}

} // namespace tick
