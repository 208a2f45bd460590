// The fatal collisions. Each test sees the heads where the last tick left
// them, so a head that steps onto a deadly cell is found there next tick.
#include "app/MainForm.h"

using namespace world;

namespace {
bool meet(const tk::Image& a, const tk::Image& b) {
    return a.left() == b.left() && a.top() == b.top();
}
} // namespace

void TMainForm::BodyCollisionTests(int k) {
    const tk::Image& head1 = *W.Worm1[0].Sprite;
    const tk::Image& body1 = *W.Worm1[k].Sprite;
    if (body1.visible() && meet(body1, head1)) {
        Sounds.replay(6);
        Crashed = true;
    }
    if (W.GameMode != gmTwoPlayer || k >= 50) return;
    const tk::Image& head2 = *W.Worm2[0].Sprite;
    const tk::Image& body2 = *W.Worm2[k].Sprite;
    if (body1.visible() && body2.visible() && meet(body2, head1)) {
        Sounds.replay(6);
        Crashed = true;
    }
    if (body2.visible() && meet(body2, head2)) {
        Sounds.replay(6);
        Crashed = true;
    }
    if (body1.visible() && body2.visible() && meet(body1, head2)) {
        Sounds.replay(6);
        Crashed = true;
    }
}

void TMainForm::Player1ObstacleTest(int j) {
    const tk::Image& o = *W.Obstacles[j].Sprite;
    const tk::Image& head = *W.Worm1[0].Sprite;
    if (o.visible() && head.visible() && meet(o, head)) {
        Sounds.replay(1);
        Crashed = true;
    }
}

void TMainForm::Player2ObstacleTest(int j) {
    const tk::Image& o = *W.Obstacles[j].Sprite;
    const tk::Image& head = *W.Worm2[0].Sprite;
    if (o.visible() && head.visible() && meet(o, head)) {
        Sounds.replay(1);
        Crashed = true;
    }
}
