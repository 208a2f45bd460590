// Starting a game in one of the four modes, and laying out a fresh board.
#include "app/MainForm.h"
#include "screen/FoodPictures.h"

using namespace world;
using screen::Pic;

// The mode is set before NewGame because SetupBoard picks pictures, worm length and the second
// worm from it.
void TMainForm::RedWorm1Click() {
    W.GameMode = gmRedWorm;
    NewGame();
}
void TMainForm::BlueWorm1Click() {
    W.GameMode = gmBlueWorm;
    NewGame();
}
void TMainForm::FruitWorm1Click() {
    W.GameMode = gmFruitWorm;
    NewGame();
}
void TMainForm::Twoplayer1Click() {
    W.GameMode = gmTwoPlayer;
    NewGame();
}

void TMainForm::NewGame() {
    Sounds.stop(9);
    Sounds.replay(8);
    Paus->hide();
    Tio->hide();
    PanelLiv->show();
    GameOverTimer.setEnabled(false);
    GameOverText->hide();
    // Must precede SetupBoard, which measures the panel to place worm 2's head and the obstacles.
    PanelBana->setHeight(540);
    W.Level = 1;
    W.Score = 0;
    W.Lives = 4;
    PoangText->setCaption("0");
    SetupBoard();
    MainTimer.setEnabled(true);
    Sounds.replay(4);
    PanelOm->hide();
    HighPanel->hide();
    HighScoreTimer.setEnabled(false);
}

// Lays out worms, food and obstacles for the current mode without touching level, score or lives.
// The sprites must already be bound by BindPools.
void TMainForm::SetupBoard() {
    const int width = PanelBana->width(), height = PanelBana->height();
    const bool blue = W.GameMode == gmBlueWorm;
    Dod1->hide();
    Dod2->hide();
    Tio->hide();
    W.HeadPhaseTicks = 0;
    W.HeadPhase = true;
    W.Direction1 = dirRight;
    W.Direction2 = dirLeft;
    W.WormLength = W.GameMode == gmTwoPlayer ? 10 : 2;

    tk::Image& head1 = *W.Worm1[0].Sprite;
    head1.show();
    head1.setPicture(pic(blue ? Pic::HuvudHB : Pic::HuvudH));
    head1.setLeft(0);
    head1.setTop(20);
    // A turn writes only W.Direction1, so the head's own direction has to be set here as well.
    W.Worm1[0].Direction = W.Direction1;

    for (int k = 1; k <= 4; ++k) FH(k).setPicture(pic(blue ? Pic::HuvudHB : Pic::HuvudH));

    for (int k = 0; k < 10; ++k)
        W.BannerFoods[k].Sprite->setPicture(pic(screen::kFoodFirstPicture[k]));
    for (BannerSlot& b : W.BannerFoods) b.Sprite->show();

    // Food waits off the board but shown, flagged for placement; its picture is kept from before.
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

    // Worm1 slots 50 to 99 are Worm2's sprites, worm 2's head among them:
    // this leaves all of them hidden at (-41, -41) too.
    for (int k = 1; k <= 99; ++k) {
        tk::Image& s = *W.Worm1[k].Sprite;
        s.setLeft(-41);
        s.setTop(-41);
        s.hide();
        switch (W.GameMode) {
        case gmRedWorm:
            s.setPicture(pic(Pic::Svans));
            break;
        case gmBlueWorm:
            s.setPicture(pic(Pic::Svans2));
            break;
        case gmFruitWorm: {
            const int r = W.Random(10);
            s.setPicture(W.Foods[r].Sprite->picture());
            break;
        }
        case gmTwoPlayer:
            // The first 49 slots are enough: Worm2[k] is the same sprite as Worm1[k + 50], so this
            // dresses both tails. An odd k such as 3 gets Svans3 and Svans4, an even one Svans and
            // Svans2.
            if (k <= 49) {
                s.setPicture(pic(k % 2 == 0 ? Pic::Svans : Pic::Svans3));
                W.Worm2[k].Sprite->setPicture(pic(k % 2 == 0 ? Pic::Svans2 : Pic::Svans4));
            }
            break;
        default:
            break;
        }
    }

    // This has to follow the loop above, which hides worm 2's head as Worm1[50] and moves it away.
    if (W.GameMode == gmTwoPlayer) {
        tk::Image& head2 = *W.Worm2[0].Sprite;
        head2.show();
        head2.setPicture(pic(Pic::HuvudVB));
        head2.setLeft(780);
        // With a height of 540 this is 500, one 20-pixel step above the bottom row, as worm 1
        // starts one step below the top.
        head2.setTop(height - 40);
        W.Worm2[0].Direction = W.Direction2;
    }

    for (ObstacleSlot& o : W.Obstacles) {
        tk::Image& s = *o.Sprite;
        o.Kind = W.Random(4) + 1;
        o.Heading = 0;
        s.hide();
        switch (o.Kind) {
        case 2:
            s.setPicture(pic(Pic::HinderBild3));
            break;
        case 3:
            s.setPicture(pic(Pic::HinderBild5));
            break;
        case 4:
            s.setPicture(pic(Pic::Hinderbild6));
            break;
        default:
            break;
        }
        // Draws are repeated until the value is a multiple of 20 and at least 80 from both ends:
        // with height 540, top runs from 80 to 460. The panel must measure at least 160 each way,
        // or no value passes. Obstacles are not compared, so two may share a cell.
        int left = W.Random(width - 20);
        int top = W.Random(height - 20);
        while (left % 20 != 0 || left < 80 || left > width - 80) left = W.Random(width - 20);
        while (top % 20 != 0 || top < 80 || top > height - 80) top = W.Random(height - 20);
        s.setLeft(left);
        s.setTop(top);
        // Headings 1 to 4 move one coordinate to an edge and keep the other from the draw; 5 to 8
        // leave the obstacle inside. At height 540, a drawn (200, 300) with heading 1 becomes
        // (200, 520).
        if (o.Kind == 1) {
            o.Heading = W.Random(8) + 1;
            switch (o.Heading) {
            case 1:
                s.setTop(height - 20), s.setPicture(pic(Pic::HinderBild9));
                break;
            case 2:
                s.setLeft(0), s.setPicture(pic(Pic::HinderBild));
                break;
            case 3:
                s.setTop(0), s.setPicture(pic(Pic::HinderBild11));
                break;
            case 4:
                s.setLeft(width - 20), s.setPicture(pic(Pic::HinderBild13));
                break;
            default:
                s.setPicture(pic(Pic::HinderBild));
                break;
            }
        }
    }
}
