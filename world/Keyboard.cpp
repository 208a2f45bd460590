// The player's commands: the key table, steering both worms, the pause and
// the help panel.
#include "app/MainForm.h"
#include "toolkit/Keys.h"

using namespace world;

void TMainForm::FormKeyDown(int key, tk::ShiftState) {
    // Letters come as their key codes, so Shift and Caps Lock change nothing.
    switch (key) {
    case 27:
        Quit1Click();
        return;
    case 117:
        Quit1Click();
        return;
    case 112:
        RedWorm1Click();
        return;
    case 113:
        BlueWorm1Click();
        return;
    case 114:
        FruitWorm1Click();
        return;
    case 115:
        Twoplayer1Click();
        return;
    case 116:
        ImagehelpClick();
        return;
    case 37:
        TurnPlayer1(dirLeft);
        return;
    case 38:
        TurnPlayer1(dirUp);
        return;
    case 39:
        TurnPlayer1(dirRight);
        return;
    case 40:
        TurnPlayer1(dirDown);
        return;
    case 90:
        TurnPlayer2(dirLeft);
        return;
    case 83:
        TurnPlayer2(dirUp);
        return;
    case 67:
        TurnPlayer2(dirRight);
        return;
    case 88:
        TurnPlayer2(dirDown);
        return;
    case 80:
        TogglePause();
        return;
    default:
        return;
    }
}

void TMainForm::TurnPlayer1(std::int32_t dir) {
    // Any direction is taken, the opposite one too; it steers at the next tick.
    W.Direction1 = dir;
    W.Worm1[0].Sprite->setPicture(headPicture(dir, W.GameMode == gmBlueWorm, false));
    Sounds.replay(5);
}

void TMainForm::TurnPlayer2(std::int32_t dir) {
    W.Direction2 = dir;
    // Outside two-player mode that sprite is a slot of worm 1.
    if (W.GameMode == gmTwoPlayer) W.Worm2[0].Sprite->setPicture(headPicture(dir, true, false));
    Sounds.replay(5);
}

void TMainForm::TogglePause() {
    if (HighPanel->visible()) return;
    if (!Paus->visible()) {
        Paus->show();
        MainTimer.setEnabled(false);
    } else {
        Paus->hide();
        MainTimer.setEnabled(true);
    }
}

void TMainForm::ImagehelpClick() {
    Panelhelp->show();
    setFocus(Buttonhelp);
}

void TMainForm::ButtonhelpClick() {
    Panelhelp->hide();
}
