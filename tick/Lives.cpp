// The last steps of the tick: a lost life or the end of the game, a
// completed level, and the level and lives display of the top bar.
#include "board/Board.h"
#include "sound/SoundBank.h"
#include "tick/Tick.h"
#include "world/Decimal.h"

#include <cstring>

using namespace world;

using sound::Sound;

namespace tick {

namespace {

// "PREFIX" followed by the number, in a caller's buffer.
std::string_view withNumber(char (&buf)[48], const char* prefix, std::int32_t n) {
    const std::size_t len = std::strlen(prefix);
    std::memcpy(buf, prefix, len);
    Decimal d(n);
    std::memcpy(buf + len, d.text.data(), d.text.size());
    return std::string_view(buf, len + d.text.size());
}

} // namespace

void LoseLifeOrEndGame(game::Context& g) {
    // By now the crashed head has moved on; segment 1 of the first worm
    // stands on the cell of the crash, whichever worm it was.
    const tk::Image& crashCell = *g.W.Worm1[1].Sprite;
    if (g.W.Lives > 1) {
        --g.W.Lives;
        g.W.Worm1[0].Sprite->hide();
        g.W.Worm2[0].Sprite->hide();
        g.W.Worm1[1].Sprite->hide();
        g.W.Worm2[1].Sprite->hide();
        g.T.MainTimer.setEnabled(false);
        g.S.expl(1).setLeft(crashCell.left());
        g.S.expl(1).setTop(crashCell.top());
        g.S.Dod1->setTop(crashCell.top() - 20);
        g.S.Dod1->setLeft(crashCell.left());
        g.S.Dod2->setTop(crashCell.top() - 20);
        g.S.Dod2->setLeft(crashCell.left());
        g.S.Dod1->show();
        g.S.expl(1).show();
        g.S.expl(2).hide();
        g.S.expl(3).hide();
        g.S.expl(4).hide();
        g.T.DodTimer.setEnabled(true);
        return;
    }
    --g.W.Lives;
    g.W.WormLength = 2;
    char buf[48];
    g.S.GameOverText->setCaption(withNumber(buf, "GAME OVER - LEVEL ", g.W.Level));
    g.S.Dod1->setLeft(crashCell.left());
    g.S.Dod1->setTop(crashCell.top());
    g.S.Dod2->setLeft(crashCell.left());
    g.S.Dod2->setTop(crashCell.top());
    g.S.Dod1->show();
    g.S.GameOverText->show();
    g.S.PanelOm->show();
    g.S.HighPanel->show();
    g.T.HighScoreTimer.setEnabled(true);
    g.W.Worm1[0].Sprite->hide();
    g.W.Worm2[0].Sprite->hide();
    g.W.Worm1[1].Sprite->hide();
    g.W.Worm2[1].Sprite->hide();
    g.T.MainTimer.setEnabled(false);
    g.T.GameOverTimer.setEnabled(true);
    g.Sounds.replay(Sound::Speed_re);
    g.S.HighText->setText("");
    g.S.HighText->setEnabled(false);
    g.F.SavePending = false;
    if (g.W.Score > g.HighScores.scores[9]) {
        g.S.HighText->setEnabled(true);
        g.Sounds.stop(Sound::Masken);
        g.Sounds.replay(Sound::sunfun);
        g.form.setFocus(g.S.HighText);
        g.S.HighText->setText("");
    } else {
        g.Sounds.replay(Sound::sunfun);
        g.Sounds.stop(Sound::Masken);
    }
}

void CompleteLevel(game::Context& g) {
    if (g.W.Level > 9) g.S.PanelBana->setHeight(g.S.PanelBana->height() - 20);
    if (g.S.PanelBana->height() < 200) g.S.PanelBana->setHeight(200);
    ++g.W.Level;
    g.W.Score += 100;
    g.S.PoangText->setCaption(Decimal(g.W.Score).text);
    if (g.W.Lives < 4) ++g.W.Lives;
    board::SetupBoard(g);
    g.Sounds.replay(Sound::Bikebell);
}

void UpdateLevelLabel(game::Context& g) {
    char buf[48];
    g.S.LevelText->setCaption(withNumber(buf, "LEVEL: ", g.W.Level));
}

void UpdateLivesDisplay(game::Context& g) {
    // Lives left show the head as it is now, lost ones the two ghosts.
    const tk::Picture& head = g.W.Worm1[0].Sprite->picture();
    g.S.FH(1).setPicture(g.W.Lives >= 1 ? head : g.S.Dod1->picture());
    g.S.FH(2).setPicture(g.W.Lives >= 2 ? head : g.S.Dod2->picture());
    g.S.FH(3).setPicture(g.W.Lives >= 3 ? head : g.S.Dod1->picture());
    g.S.FH(4).setPicture(g.W.Lives >= 4 ? head : g.S.Dod2->picture());
}

} // namespace tick
