// Starting a game in one of the four modes, and laying out a fresh board.
#include "game/rules/board/Board.h"
#include "game/screen/FoodPictures.h"
#include "game/rules/cues/SoundBank.h"

using namespace world;

using sound::Sound;

namespace board {
using screen::Pic;

void RedWorm1Click(game::Context& g) {
    g.W.GameMode = gmRedWorm;
    NewGame(g);
}
void BlueWorm1Click(game::Context& g) {
    g.W.GameMode = gmBlueWorm;
    NewGame(g);
}
void FruitWorm1Click(game::Context& g) {
    g.W.GameMode = gmFruitWorm;
    NewGame(g);
}
void Twoplayer1Click(game::Context& g) {
    g.W.GameMode = gmTwoPlayer;
    NewGame(g);
}

void NewGame(game::Context& g) {
    world::World& W = g.W;
    screen::Controls& S = g.S;
    g.Sounds.stop(Sound::sunfun);
    g.Sounds.replay(Sound::Masken);
    S.Paus->hide();
    S.Tio->hide();
    S.PanelLiv->show();
    g.T.GameOverTimer.setEnabled(false);
    S.GameOverText->hide();
    S.PanelBana->setHeight(540);
    W.Level = 1;
    W.Score = 0;
    W.Lives = 4;
    S.PoangText->setCaption("0");
    SetupBoard(g);
    g.T.MainTimer.setEnabled(true);
    g.Sounds.replay(Sound::Bikebell);
    S.PanelOm->hide();
    S.HighPanel->hide();
    g.T.HighScoreTimer.setEnabled(false);
}

namespace {

// The worms, the heads and the food as a fresh board has them: every body
// segment hidden off the field, the heads at their starts, the food waiting
// to be placed. Worm1 slots 50 to 99 are Worm2's sprites, worm 2's head among
// them: parking them leaves all of those hidden at (-41, -41) too.
void resetPools(game::Context& g, int height) {
    world::World& W = g.W;
    screen::Controls& S = g.S;
    S.Dod1->hide();
    S.Dod2->hide();
    S.Tio->hide();
    W.HeadPhaseTicks = 0;
    W.HeadPhase = true;
    W.Direction1 = dirRight;
    W.Direction2 = dirLeft;
    W.WormLength = W.GameMode == gmTwoPlayer ? 10 : 2;

    tk::Image& head1 = *W.Worm1[0].Sprite;
    head1.show();
    head1.setLeft(0);
    head1.setTop(20);
    W.Worm1[0].Direction = W.Direction1;

    for (BannerSlot& b : W.BannerFoods) b.Sprite->show();
    for (FoodSlot& f : W.Foods) {
        f.Sprite->setLeft(-31);
        f.Sprite->setTop(-31);
        f.NeedsPlacement = 1;
        f.Sprite->show();
    }
    for (int k = 1; k <= 49; ++k) {
        W.Worm2[k].Sprite->setLeft(-81);
        W.Worm2[k].Sprite->setTop(-81);
        W.Worm2[k].Sprite->hide();
    }
    for (int k = 1; k <= 99; ++k) {
        tk::Image& s = *W.Worm1[k].Sprite;
        s.setLeft(-41);
        s.setTop(-41);
        s.hide();
    }
    if (W.GameMode == gmTwoPlayer) {
        tk::Image& head2 = *W.Worm2[0].Sprite;
        head2.show();
        head2.setLeft(780);
        head2.setTop(height - 40);
        W.Worm2[0].Direction = W.Direction2;
    }
}

// The mode's pictures: the heads, the lives of the top bar, the banner fruit
// and the body segments. The fruit worm's segments each draw a food's picture.
void showModePictures(game::Context& g) {
    world::World& W = g.W;
    const bool blue = W.GameMode == gmBlueWorm;
    W.Worm1[0].Sprite->setPicture(g.pic(blue ? Pic::HuvudHB : Pic::HuvudH));
    for (int k = 1; k <= 4; ++k) g.S.FH(k).setPicture(g.pic(blue ? Pic::HuvudHB : Pic::HuvudH));
    for (int k = 0; k < 10; ++k)
        W.BannerFoods[k].Sprite->setPicture(g.pic(screen::kFoodFirstPicture[k]));
    for (int k = 1; k <= 99; ++k) {
        tk::Image& s = *W.Worm1[k].Sprite;
        switch (W.GameMode) {
        case gmRedWorm:
            s.setPicture(g.pic(Pic::Svans));
            break;
        case gmBlueWorm:
            s.setPicture(g.pic(Pic::Svans2));
            break;
        case gmFruitWorm: {
            const int r = W.Random(10);
            s.setPicture(W.Foods[r].Sprite->picture());
            break;
        }
        case gmTwoPlayer:
            if (k <= 49) {
                s.setPicture(g.pic(k % 2 == 0 ? Pic::Svans : Pic::Svans3));
                W.Worm2[k].Sprite->setPicture(g.pic(k % 2 == 0 ? Pic::Svans2 : Pic::Svans4));
            }
            break;
        default:
            break;
        }
    }
    if (W.GameMode == gmTwoPlayer) W.Worm2[0].Sprite->setPicture(g.pic(Pic::HuvudVB));
}

// Sixty obstacles at random, all hidden: the kind first, then a cell in the
// field's inner part; a drifter then takes its heading and its start.
void layOutObstacles(game::Context& g, int width, int height) {
    world::World& W = g.W;
    for (ObstacleSlot& o : W.Obstacles) {
        tk::Image& s = *o.Sprite;
        o.Kind = W.Random(4) + 1;
        o.Heading = hdNone;
        s.hide();
        switch (o.Kind) {
        case okStoneA:
            s.setPicture(g.pic(Pic::HinderBild3));
            break;
        case okStoneB:
            s.setPicture(g.pic(Pic::HinderBild5));
            break;
        case okStoneC:
            s.setPicture(g.pic(Pic::Hinderbild6));
            break;
        default:
            break;
        }
        int left = W.Random(width - 20);
        int top = W.Random(height - 20);
        while (left % 20 != 0 || left < 80 || left > width - 80) left = W.Random(width - 20);
        while (top % 20 != 0 || top < 80 || top > height - 80) top = W.Random(height - 20);
        s.setLeft(left);
        s.setTop(top);
        if (o.Kind == okDrifter) {
            o.Heading = W.Random(8) + 1;
            switch (o.Heading) {
            case hdUp:
                s.setTop(height - 20), s.setPicture(g.pic(Pic::HinderBild9));
                break;
            case hdRight:
                s.setLeft(0), s.setPicture(g.pic(Pic::HinderBild));
                break;
            case hdDown:
                s.setTop(0), s.setPicture(g.pic(Pic::HinderBild11));
                break;
            case hdLeft:
                s.setLeft(width - 20), s.setPicture(g.pic(Pic::HinderBild13));
                break;
            default:
                s.setPicture(g.pic(Pic::HinderBild));
                break;
            }
        }
    }
}

} // namespace

void SetupBoard(game::Context& g) {
    const int width = g.S.PanelBana->width(), height = g.S.PanelBana->height();
    resetPools(g, height);
    showModePictures(g);
    layOutObstacles(g, width, height);
}

} // namespace board
