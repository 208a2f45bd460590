// Food: placement on random cells, the twinkle, eating and scoring, and the
// points popup that rises from the eating cell.
#include "game/screen/FoodPictures.h"
#include "game/rules/cues/SoundBank.h"
#include "game/rules/tick/Points.h"
#include "game/rules/tick/Tick.h"
#include "game/state/Decimal.h"
#include "game/state/Saturating.h"

using namespace world;

namespace tick {
using screen::Pic;

std::int32_t PointsForLevel(std::int32_t level) {
    if (level <= 3) return 10;
    if (level >= 20) return 100;
    return 10 * (level / 2); // 4-5: 20, 6-7: 30 ... 18-19: 90
}

void RaisePopup(game::Context& g) {
    screen::Controls& S = g.S;
    if (!S.Tio->visible()) return;
    ++g.W.PopupTicks;
    S.Tio->setTop(S.Tio->top() - 10);
    if (g.W.PopupTicks > 10) S.Tio->hide();
}

void PlaceFoods(game::Context& g) {
    world::World& W = g.W;
    const int w = g.S.PanelBana->width(), h = g.S.PanelBana->height();
    for (FoodSlot& f : W.Foods) {
        if (f.NeedsPlacement != 1) continue;
        // Never in the last column or row: the draws stop short of them.
        int left = W.Random(w - 20);
        int top = W.Random(h - 20);
        while (left % CellSize != 0) left = W.Random(w - 20);
        while (top % CellSize != 0) top = W.Random(h - 20);
        f.Sprite->setLeft(left);
        f.Sprite->setTop(top);
        f.NeedsPlacement = 0;
    }
}

void TwinkleFood(game::Context& g) {
    world::World& W = g.W;
    const int r = W.Random(20);
    if (r % 2 == 0)
        W.Foods[r / 2].Sprite->setPicture(g.pic(screen::kFoodFirstPicture[r / 2]));
    else
        W.Foods[(r + 1) / 2 - 1].Sprite->setPicture(
            g.pic(screen::kFoodSecondPicture[(r + 1) / 2 - 1]));
}

void FoodPass(game::Context& g) {
    world::World& W = g.W;
    screen::Controls& S = g.S;
    g.F.AllEaten = true;
    const tk::Image& head1 = *W.Worm1[0].Sprite;
    const tk::Image& head2 = *W.Worm2[0].Sprite;
    for (int j = 1; j <= 10; ++j) {
        tk::Image& food = *W.Foods[j - 1].Sprite;
        // A food eaten in this pass still counts: the level completes on
        // the tick after the last food.
        if (food.visible()) g.F.AllEaten = false;
        const bool byOne = food.left() == head1.left() && food.top() == head1.top();
        const bool byTwo =
            W.GameMode == gmTwoPlayer && food.left() == head2.left() && food.top() == head2.top();
        if (!food.visible() || !(byOne || byTwo)) continue;
        const std::int32_t points = PointsForLevel(W.Level);
        W.Score = saturatingAdd(W.Score, points);
        S.Tio->setCaption(Decimal(points).text());
        S.Tio->show();
        W.PopupTicks = 0;
        S.Tio->setLeft(head1.left());
        S.Tio->setTop(head1.top());
        S.PoangText->setCaption(Decimal(W.Score).text());
        g.Sounds.playCopy(j - 1);
        food.hide();
        S.FP(j).hide();
    }
}

} // namespace tick
