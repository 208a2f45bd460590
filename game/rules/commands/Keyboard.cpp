// The player's commands: what the key table's keys do, steering both worms, the pause and
// the help panel.
#include "game/rules/board/Board.h"
#include "game/rules/commands/Commands.h"
#include "game/rules/cues/SoundBank.h"
#include "game/controls/KeyTable.h"

using namespace world;

using sound::Sound;

namespace commands {

// Quitting closes the window at once; nothing is saved.
void Quit1Click(game::Context& g) {
    g.form.close();
}

namespace {

// What each command of the key table (game/controls/KeyTable.h) does.
void run(game::Context& g, controls::Command c) {
    using controls::Command;
    switch (c) {
    case Command::Quit:
        Quit1Click(g);
        break;
    case Command::RedWorm:
        board::RedWorm1Click(g);
        break;
    case Command::BlueWorm:
        board::BlueWorm1Click(g);
        break;
    case Command::FruitWorm:
        board::FruitWorm1Click(g);
        break;
    case Command::TwoPlayer:
        board::Twoplayer1Click(g);
        break;
    case Command::Help:
        ImagehelpClick(g);
        break;
    case Command::Left1:
        TurnPlayer1(g, dirLeft);
        break;
    case Command::Up1:
        TurnPlayer1(g, dirUp);
        break;
    case Command::Right1:
        TurnPlayer1(g, dirRight);
        break;
    case Command::Down1:
        TurnPlayer1(g, dirDown);
        break;
    case Command::Left2:
        TurnPlayer2(g, dirLeft);
        break;
    case Command::Up2:
        TurnPlayer2(g, dirUp);
        break;
    case Command::Right2:
        TurnPlayer2(g, dirRight);
        break;
    case Command::Down2:
        TurnPlayer2(g, dirDown);
        break;
    case Command::Pause:
        TogglePause(g);
        break;
    }
}

} // namespace

void FormKeyDown(game::Context& g, int key, tk::ShiftState) {
    // A key outside the table does nothing.
    if (const auto command = controls::commandFor(key)) run(g, *command);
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

void PadsChanged(game::Context& g, int count) {
    g.S.layOutHelp(count > 0);
}

} // namespace commands
