// The last steps of the tick: a lost life or the end of the game, a
// completed level, and the level and lives display of the top bar.
#include "game/rules/board/Board.h"
#include "game/rules/cues/SoundBank.h"
#include "game/rules/tick/Tick.h"
#include "game/state/Decimal.h"
#include "game/state/Saturating.h"

#include <cstring>

using namespace world;

using sound::Sound;

namespace tick {

namespace {

// "PREFIX" followed by the number, in a caller's buffer.
std::string_view withNumber(char (&buf)[48], const char* prefix, std::int32_t n) {
    const std::size_t len = std::strlen(prefix);
    std::memcpy(buf, prefix, len);
    const Decimal d(n);
    const std::string_view digits = d.text();
    std::memcpy(buf + len, digits.data(), digits.size());
    return std::string_view(buf, len + digits.size());
}

} // namespace

void LoseLifeOrEndGame(game::Context& g) {
    world::World& W = g.W;
    screen::Controls& S = g.S;
    // By now the crashed head has moved on; segment 1 of the first worm
    // stands on the cell of the crash, whichever worm it was.
    const tk::Image& crashCell = *W.Worm1[1].Sprite;
    if (W.Lives > 1) {
        --W.Lives;
        W.Worm1[0].Sprite->hide();
        W.Worm2[0].Sprite->hide();
        W.Worm1[1].Sprite->hide();
        W.Worm2[1].Sprite->hide();
        g.T.MainTimer.setEnabled(false);
        S.expl(1).setLeft(crashCell.left());
        S.expl(1).setTop(crashCell.top());
        S.Dod1->setTop(crashCell.top() - 20);
        S.Dod1->setLeft(crashCell.left());
        S.Dod2->setTop(crashCell.top() - 20);
        S.Dod2->setLeft(crashCell.left());
        S.Dod1->show();
        S.expl(1).show();
        S.expl(2).hide();
        S.expl(3).hide();
        S.expl(4).hide();
        g.T.DodTimer.setEnabled(true);
        return;
    }
    --W.Lives;
    W.WormLength = 2;
    char buf[48];
    S.GameOverText->setCaption(withNumber(buf, "GAME OVER - LEVEL ", W.Level));
    S.Dod1->setLeft(crashCell.left());
    S.Dod1->setTop(crashCell.top());
    S.Dod2->setLeft(crashCell.left());
    S.Dod2->setTop(crashCell.top());
    S.Dod1->show();
    S.GameOverText->show();
    S.PanelOm->show();
    S.HighPanel->show();
    g.T.HighScoreTimer.setEnabled(true);
    W.Worm1[0].Sprite->hide();
    W.Worm2[0].Sprite->hide();
    W.Worm1[1].Sprite->hide();
    W.Worm2[1].Sprite->hide();
    g.T.MainTimer.setEnabled(false);
    g.T.GameOverTimer.setEnabled(true);
    g.Sounds.replay(Sound::Speed_re);
    S.HighText->setText("");
    S.HighText->setEnabled(false);
    g.F.SavePending = false;
    if (W.Score > g.HighScores.scores[9]) {
        S.HighText->setEnabled(true);
        g.Sounds.stop(Sound::Masken);
        g.Sounds.replay(Sound::sunfun);
        g.form.setFocus(S.HighText);
        S.HighText->setText("");
    } else {
        g.Sounds.replay(Sound::sunfun);
        g.Sounds.stop(Sound::Masken);
    }
}

void CompleteLevel(game::Context& g) {
    world::World& W = g.W;
    screen::Controls& S = g.S;
    if (W.Level > 9) S.PanelBana->setHeight(S.PanelBana->height() - 20);
    if (S.PanelBana->height() < 200) S.PanelBana->setHeight(200);
    W.Level = saturatingAdd(W.Level, 1);
    W.Score = saturatingAdd(W.Score, 100);
    S.PoangText->setCaption(Decimal(W.Score).text());
    if (W.Lives < 4) ++W.Lives;
    board::SetupBoard(g);
    g.Sounds.replay(Sound::Bikebell);
}

void UpdateLevelLabel(game::Context& g) {
    char buf[48];
    g.S.LevelText->setCaption(withNumber(buf, "LEVEL: ", g.W.Level));
}

void UpdateLivesDisplay(game::Context& g) {
    world::World& W = g.W;
    screen::Controls& S = g.S;
    // Lives left show the head as it is now, lost ones the two ghosts.
    const tk::Picture& head = W.Worm1[0].Sprite->picture();
    S.FH(1).setPicture(W.Lives >= 1 ? head : S.Dod1->picture());
    S.FH(2).setPicture(W.Lives >= 2 ? head : S.Dod2->picture());
    S.FH(3).setPicture(W.Lives >= 3 ? head : S.Dod1->picture());
    S.FH(4).setPicture(W.Lives >= 4 ? head : S.Dod2->picture());
}

} // namespace tick
