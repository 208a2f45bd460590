// The obstacle pass, once per tick at the head's turn: test, drift, test
// again for player 2, push food off the cell, vary the picture.
#include "game/rules/tick/Tick.h"

using namespace world;

namespace tick {
using screen::Pic;

void ObstaclePass(game::Context& g) {
    world::World& W = g.W;
    for (int j = 0; j < 60; ++j) {
        Player1ObstacleTest(g, j);
        ObstacleSlot& o = W.Obstacles[j];
        // Every shown drifter draws, also one that stands still.
        if (o.Sprite->visible() && o.Kind == okDrifter && W.Random(6) == 1) StepObstacle(g, j);
        if (W.GameMode == gmTwoPlayer) Player2ObstacleTest(g, j);
        FoodUnderObstacle(g, j);
        VaryObstaclePicture(g, j);
    }
}

void StepObstacle(game::Context& g, int j) {
    // The wrap bounds are not symmetric; the paths that follow from them
    // are how drifters have always moved.
    tk::Image& s = *g.W.Obstacles[j].Sprite;
    const int w = g.S.PanelBana->width(), h = g.S.PanelBana->height();
    switch (g.W.Obstacles[j].Heading) {
    case hdUp:
        s.setTop(s.top() - 20);
        if (s.top() < -40) s.setTop(h - 20), s.setLeft(s.left() + 20);
        if (s.left() > w + 20) s.setLeft(0);
        break;
    case hdRight:
        s.setLeft(s.left() + 20);
        if (s.left() > w + 20) s.setLeft(-40), s.setTop(s.top() + 20);
        if (s.top() > h + 20) s.setTop(0);
        break;
    case hdDown:
        s.setTop(s.top() + 20);
        if (s.top() > h + 40) s.setTop(20), s.setLeft(s.left() - 20);
        if (s.left() < -40) s.setLeft(w - 20);
        break;
    case hdLeft:
        s.setLeft(s.left() - 20);
        if (s.left() < 20) s.setLeft(w + 40), s.setTop(s.top() - 20);
        if (s.top() < -20) s.setTop(h + 40);
        break;
    default:
        break; // headings 5 to 8 stand still
    }
}

void FoodUnderObstacle(game::Context& g, int j) {
    const tk::Image& o = *g.W.Obstacles[j].Sprite;
    for (FoodSlot& f : g.W.Foods)
        if (f.Sprite->left() == o.left() && f.Sprite->top() == o.top()) f.NeedsPlacement = 1;
}

void VaryObstaclePicture(game::Context& g, int j) {
    ObstacleSlot& o = g.W.Obstacles[j];
    const int r = g.W.Random(20) + 1;
    if (r > 8) return;
    auto set = [&](Pic p) { o.Sprite->setPicture(g.pic(p)); };
    switch (o.Kind) {
    case okDrifter:
        switch (o.Heading) {
        case hdUp:
            return r == 1 ? set(Pic::HinderBild9) : r == 2 ? set(Pic::HinderBild10) : void();
        case hdRight:
            return r == 1 ? set(Pic::HinderBild) : r == 2 ? set(Pic::HinderBild2) : void();
        case hdDown:
            return r == 1 ? set(Pic::HinderBild11) : r == 2 ? set(Pic::HinderBild12) : void();
        case hdLeft:
            return r == 1 ? set(Pic::HinderBild13) : r == 2 ? set(Pic::HinderBild14) : void();
        default: {
            // A standing drifter cycles through all eight of its pictures.
            static constexpr Pic cycle[9] = {
                Pic::HinderBild,   Pic::HinderBild,   Pic::HinderBild2,
                Pic::HinderBild9,  Pic::HinderBild10, Pic::HinderBild11,
                Pic::HinderBild12, Pic::HinderBild13, Pic::HinderBild14};
            return set(cycle[r]);
        }
        }
    case okStoneA:
        return r == 1 ? set(Pic::HinderBild3) : r == 2 ? set(Pic::HinderBild4) : void();
    case okStoneB:
        return r == 1 ? set(Pic::HinderBild5) : r == 2 ? set(Pic::HinderBild7) : void();
    case okStoneC:
        return r == 1 ? set(Pic::Hinderbild6) : r == 2 ? set(Pic::HinderBild8) : void();
    default:
        return;
    }
}

void RevealObstacles(game::Context& g) {
    world::World& W = g.W;
    if (W.WormLength < 1 || W.WormLength > 60) return;
    for (int j = 0; j < W.WormLength; ++j) W.Obstacles[j].Sprite->show();
}

} // namespace tick
