// The fatal collisions. Each test sees the heads where the last tick left
// them, so a head that steps onto a deadly cell is found there next tick.
#include "game/rules/cues/SoundBank.h"
#include "game/rules/tick/Tick.h"

using namespace world;

using sound::Sound;

namespace tick {

namespace {
// Compares sprite positions and records a hit by setting the shared Crashed flag, which these
// tests set but never clear. Two sprites meet only when both coordinates are equal, so a one-pixel
// offset is no hit.
bool meet(const tk::Image& a, const tk::Image& b) {
    return a.left() == b.left() && a.top() == b.top();
}
} // namespace

// Tests segment k against the heads. k must be at least 1, since at 0 a visible head would meet
// itself.
void BodyCollisionTests(game::Context& g, int k) {
    world::World& W = g.W;
    const tk::Image& head1 = *W.Worm1[0].Sprite;
    const tk::Image& body1 = *W.Worm1[k].Sprite;
    if (body1.visible() && meet(body1, head1)) {
        g.Sounds.replay(Sound::Die_a);
        g.F.Crashed = true;
    }
    // Worm 2 has slots 0 to 49 only, so a larger k ends here.
    if (W.GameMode != gmTwoPlayer || k >= 50) return;
    const tk::Image& head2 = *W.Worm2[0].Sprite;
    const tk::Image& body2 = *W.Worm2[k].Sprite;
    // A hit on the other worm also needs segment k to be visible on both worms.
    if (body1.visible() && body2.visible() && meet(body2, head1)) {
        g.Sounds.replay(Sound::Die_a);
        g.F.Crashed = true;
    }
    if (body2.visible() && meet(body2, head2)) {
        g.Sounds.replay(Sound::Die_a);
        g.F.Crashed = true;
    }
    if (body1.visible() && body2.visible() && meet(body1, head2)) {
        g.Sounds.replay(Sound::Die_a);
        g.F.Crashed = true;
    }
}

void Player1ObstacleTest(game::Context& g, int j) {
    const tk::Image& o = *g.W.Obstacles[j].Sprite;
    const tk::Image& head = *g.W.Worm1[0].Sprite;
    if (o.visible() && head.visible() && meet(o, head)) {
        g.Sounds.replay(Sound::Hit_i);
        g.F.Crashed = true;
    }
}

// GameMode is not checked here: outside two-player mode Worm2[0] is the sprite of Worm1[50], so
// the caller decides when this test applies.
void Player2ObstacleTest(game::Context& g, int j) {
    const tk::Image& o = *g.W.Obstacles[j].Sprite;
    const tk::Image& head = *g.W.Worm2[0].Sprite;
    if (o.visible() && head.visible() && meet(o, head)) {
        g.Sounds.replay(Sound::Hit_i);
        g.F.Crashed = true;
    }
}

} // namespace tick
