// The worms move from tail to head: every body segment takes the direction
// of the one ahead, hidden segments unroll behind a visible one, and every
// active slot steps one cell and wraps at the edges.
#include "game/rules/tick/Tick.h"

#include <algorithm>

using namespace world;

namespace tick {

namespace {

void comeIntoView(SegmentSlot& s, const SegmentSlot& ahead) {
    if (s.Sprite->visible() || !ahead.Sprite->visible()) return;
    const int l = ahead.Sprite->left(), t = ahead.Sprite->top();
    switch (s.Direction) {
    case dirLeft:
        s.Sprite->setLeft(l + CellSize), s.Sprite->setTop(t);
        break;
    case dirUp:
        s.Sprite->setLeft(l), s.Sprite->setTop(t + CellSize);
        break;
    case dirRight:
        s.Sprite->setLeft(l - CellSize), s.Sprite->setTop(t);
        break;
    case dirDown:
        s.Sprite->setLeft(l), s.Sprite->setTop(t - CellSize);
        break;
    default:
        break; // shown where it stands
    }
    s.Sprite->show();
}

} // namespace

void MoveSegment(game::Context& g, SegmentSlot& s) {
    tk::Image& sp = *s.Sprite;
    switch (s.Direction) {
    case dirLeft:
        sp.setLeft(sp.left() - CellSize);
        break;
    case dirUp:
        sp.setTop(sp.top() - CellSize);
        break;
    case dirRight:
        sp.setLeft(sp.left() + CellSize);
        break;
    case dirDown:
        sp.setTop(sp.top() + CellSize);
        break;
    default:
        break;
    }
    // The wrap reads the sprite's own size: a tall fruit segment goes back
    // to the top one row earlier than a head.
    const int w = g.S.PanelBana->width(), h = g.S.PanelBana->height();
    if (sp.top() < 0)
        sp.setTop(h - CellSize);
    else if (sp.top() + sp.height() > h)
        sp.setTop(0);
    if (sp.left() < 0)
        sp.setLeft(w - CellSize);
    else if (sp.left() + sp.width() > w)
        sp.setLeft(0);
}

void SegmentPass(game::Context& g) {
    world::World& W = g.W;
    if (W.WormLength < 1) return;
    const bool twoPlayer = W.GameMode == gmTwoPlayer;
    for (int i = std::min<std::int32_t>(W.WormLength, 100); i >= 1; --i) {
        const int k = i - 1;
        // Two-player worms never pass 50; the bound keeps Worm2 in its pool.
        const bool two = twoPlayer && k < 50;
        if (k >= 1) {
            W.Worm1[k].Direction = W.Worm1[k - 1].Direction;
            if (two) W.Worm2[k].Direction = W.Worm2[k - 1].Direction;
            BodyCollisionTests(g, k);
            comeIntoView(W.Worm1[k], W.Worm1[k - 1]);
            if (two) comeIntoView(W.Worm2[k], W.Worm2[k - 1]);
        } else {
            if (two) W.Worm2[0].Direction = W.Direction2;
            W.Worm1[0].Direction = W.Direction1;
            ObstaclePass(g);
        }
        MoveSegment(g, W.Worm1[k]);
        if (two) MoveSegment(g, W.Worm2[k]);
    }
}

} // namespace tick
