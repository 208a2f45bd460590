// The player's commands: the key table, steering both worms, the pause and
// the help panel.
#include "board/Board.h"
#include "commands/Commands.h"
#include "sound/SoundBank.h"
#include "toolkit/Keys.h"

using namespace world;

using sound::Sound;

namespace commands {

// Quitting closes the window at once; nothing is saved.
void Quit1Click(game::Context& g) {
    g.form.close();
}

void FormKeyDown(game::Context& g, int key, tk::ShiftState) {
    // Letters come as their key codes, so Shift and Caps Lock change nothing.
    switch (key) {
    case 27:
        Quit1Click(g);
        return;
    case 117:
        Quit1Click(g);
        return;
    case 112:
        board::RedWorm1Click(g);
        return;
    case 113:
        board::BlueWorm1Click(g);
        return;
    case 114:
        board::FruitWorm1Click(g);
        return;
    case 115:
        board::Twoplayer1Click(g);
        return;
    case 116:
        ImagehelpClick(g);
        return;
    case 37:
        TurnPlayer1(g, dirLeft);
        return;
    case 38:
        TurnPlayer1(g, dirUp);
        return;
    case 39:
        TurnPlayer1(g, dirRight);
        return;
    case 40:
        TurnPlayer1(g, dirDown);
        return;
    case 90:
        TurnPlayer2(g, dirLeft);
        return;
    case 83:
        TurnPlayer2(g, dirUp);
        return;
    case 67:
        TurnPlayer2(g, dirRight);
        return;
    case 88:
        TurnPlayer2(g, dirDown);
        return;
    case 80:
        TogglePause(g);
        return;
    default:
        return;
    }
}

void TurnPlayer1(game::Context& g, std::int32_t dir) {
    // Any direction is taken, the opposite one too; it steers at the next tick.
    g.W.Direction1 = dir;
    g.W.Worm1[0].Sprite->setPicture(g.headPicture(dir, g.W.GameMode == gmBlueWorm, false));
    g.Sounds.replay(Sound::tick);
}

void TurnPlayer2(game::Context& g, std::int32_t dir) {
    g.W.Direction2 = dir;
    // Outside two-player mode that sprite is a slot of worm 1.
    if (g.W.GameMode == gmTwoPlayer)
        g.W.Worm2[0].Sprite->setPicture(g.headPicture(dir, true, false));
    g.Sounds.replay(Sound::tick);
}

void TogglePause(game::Context& g) {
    if (g.S.HighPanel->visible()) return;
    if (!g.S.Paus->visible()) {
        g.S.Paus->show();
        g.T.MainTimer.setEnabled(false);
    } else {
        g.S.Paus->hide();
        g.T.MainTimer.setEnabled(true);
    }
}

void ImagehelpClick(game::Context& g) {
    g.S.Panelhelp->show();
    g.form.setFocus(g.S.Buttonhelp);
}

void ButtonhelpClick(game::Context& g) {
    g.S.Panelhelp->hide();
}

} // namespace commands
