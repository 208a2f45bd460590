// The player's commands: the key table, steering both worms, the pause and
// the help panel.
#include "game/rules/board/Board.h"
#include "game/rules/commands/Commands.h"
#include "game/rules/cues/SoundBank.h"
#include "engine/toolkit/Keys.h"

using namespace world;

using sound::Sound;

namespace commands {

// Quitting closes the window at once; nothing is saved.
void Quit1Click(game::Context& g) {
    g.form.close();
}

namespace {

// The key table: each key the window answers and what it does. Letters come
// as their key codes, so Shift and Caps Lock change nothing.
struct KeyCommand {
    int key;
    void (*command)(game::Context&);
};
constexpr KeyCommand kKeyTable[] = {
    {tk::vk::Escape, [](game::Context& g) { Quit1Click(g); }},
    {tk::vk::F6, [](game::Context& g) { Quit1Click(g); }},
    {tk::vk::F1, [](game::Context& g) { board::RedWorm1Click(g); }},
    {tk::vk::F2, [](game::Context& g) { board::BlueWorm1Click(g); }},
    {tk::vk::F3, [](game::Context& g) { board::FruitWorm1Click(g); }},
    {tk::vk::F4, [](game::Context& g) { board::Twoplayer1Click(g); }},
    {tk::vk::F5, [](game::Context& g) { ImagehelpClick(g); }},
    {tk::vk::Left, [](game::Context& g) { TurnPlayer1(g, dirLeft); }},
    {tk::vk::Up, [](game::Context& g) { TurnPlayer1(g, dirUp); }},
    {tk::vk::Right, [](game::Context& g) { TurnPlayer1(g, dirRight); }},
    {tk::vk::Down, [](game::Context& g) { TurnPlayer1(g, dirDown); }},
    {tk::vk::letter('Z'), [](game::Context& g) { TurnPlayer2(g, dirLeft); }},
    {tk::vk::letter('S'), [](game::Context& g) { TurnPlayer2(g, dirUp); }},
    {tk::vk::letter('C'), [](game::Context& g) { TurnPlayer2(g, dirRight); }},
    {tk::vk::letter('X'), [](game::Context& g) { TurnPlayer2(g, dirDown); }},
    {tk::vk::letter('P'), [](game::Context& g) { TogglePause(g); }},
};

} // namespace

void FormKeyDown(game::Context& g, int key, tk::ShiftState) {
    // A key outside the table does nothing.
    for (const KeyCommand& k : kKeyTable) {
        if (k.key == key) {
            k.command(g);
            return;
        }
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

void PadsChanged(game::Context& g, int count) {
    g.S.layOutHelp(count > 0);
}

} // namespace commands
