// The last steps of the tick: a lost life or the end of the game, a
// completed level, and the level and lives display of the top bar.
#include "app/MainForm.h"
#include "world/Decimal.h"

#include <cstring>

using namespace world;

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

void TMainForm::LoseLifeOrEndGame() {
    // By now the crashed head has moved on; segment 1 of the first worm
    // stands on the cell of the crash, whichever worm it was.
    const tk::Image& crashCell = *W.Worm1[1].Sprite;
    if (W.Lives > 1) {
        --W.Lives;
        W.Worm1[0].Sprite->hide();
        W.Worm2[0].Sprite->hide();
        W.Worm1[1].Sprite->hide();
        W.Worm2[1].Sprite->hide();
        MainTimer.setEnabled(false);
        expl(1).setLeft(crashCell.left());
        expl(1).setTop(crashCell.top());
        Dod1->setTop(crashCell.top() - 20);
        Dod1->setLeft(crashCell.left());
        Dod2->setTop(crashCell.top() - 20);
        Dod2->setLeft(crashCell.left());
        Dod1->show();
        expl(1).show();
        expl(2).hide();
        expl(3).hide();
        expl(4).hide();
        DodTimer.setEnabled(true);
        return;
    }
    --W.Lives;
    W.WormLength = 2;
    char buf[48];
    GameOverText->setCaption(withNumber(buf, "GAME OVER - LEVEL ", W.Level));
    Dod1->setLeft(crashCell.left());
    Dod1->setTop(crashCell.top());
    Dod2->setLeft(crashCell.left());
    Dod2->setTop(crashCell.top());
    Dod1->show();
    GameOverText->show();
    PanelOm->show();
    HighPanel->show();
    HighScoreTimer.setEnabled(true);
    W.Worm1[0].Sprite->hide();
    W.Worm2[0].Sprite->hide();
    W.Worm1[1].Sprite->hide();
    W.Worm2[1].Sprite->hide();
    MainTimer.setEnabled(false);
    GameOverTimer.setEnabled(true);
    Sounds.replay(3);
    HighText->setText("");
    HighText->setEnabled(false);
    SavePending = false;
    if (W.Score > HighScores.scores[9]) {
        HighText->setEnabled(true);
        Sounds.stop(8);
        Sounds.replay(9);
        setFocus(HighText);
        HighText->setText("");
    } else {
        Sounds.replay(9);
        Sounds.stop(8);
    }
}

void TMainForm::CompleteLevel() {
    if (W.Level > 9) PanelBana->setHeight(PanelBana->height() - 20);
    if (PanelBana->height() < 200) PanelBana->setHeight(200);
    ++W.Level;
    W.Score += 100;
    PoangText->setCaption(Decimal(W.Score).text);
    if (W.Lives < 4) ++W.Lives;
    SetupBoard();
    Sounds.replay(4);
}

void TMainForm::UpdateLevelLabel() {
    char buf[48];
    LevelText->setCaption(withNumber(buf, "LEVEL: ", W.Level));
}

void TMainForm::UpdateLivesDisplay() {
    // Lives left show the head as it is now, lost ones the two ghosts.
    const tk::Picture& head = W.Worm1[0].Sprite->picture();
    FH(1).setPicture(W.Lives >= 1 ? head : Dod1->picture());
    FH(2).setPicture(W.Lives >= 2 ? head : Dod2->picture());
    FH(3).setPicture(W.Lives >= 3 ? head : Dod1->picture());
    FH(4).setPicture(W.Lives >= 4 ? head : Dod2->picture());
}
