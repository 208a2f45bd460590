// After a lost life: four frames of smoke on the crash cell while the ghost
// rises and switches poses, then a fresh board and the tick again.
#include "game/rules/board/Board.h"
#include "game/rules/sequences/Sequences.h"

namespace sequences {

void DodTimerTimer(game::Context& g) {
    const tk::Image& crashCell = *g.W.Worm1[1].Sprite;
    for (int k = 2; k <= 4; ++k) {
        g.S.expl(k).setLeft(crashCell.left());
        g.S.expl(k).setTop(crashCell.top());
    }
    if (g.W.Lives >= 1) {
        g.S.Dod1->setTop(g.S.Dod1->top() - 10);
        g.S.Dod2->setTop(g.S.Dod2->top() - 10);
    } else {
        // The game ended while the smoke was still on: the ghost stays put.
        g.S.Dod1->setLeft(crashCell.left());
        g.S.Dod1->setTop(crashCell.top() - 20);
        g.S.Dod2->setLeft(crashCell.left());
        g.S.Dod2->setTop(crashCell.top() - 20);
    }
    if (g.S.expl(1).visible()) {
        g.S.expl(1).hide(), g.S.expl(2).show();
        g.S.Dod1->hide(), g.S.Dod2->show();
    } else if (g.S.expl(2).visible()) {
        g.S.expl(2).hide(), g.S.expl(3).show();
        g.S.Dod2->hide(), g.S.Dod1->show();
    } else if (g.S.expl(3).visible()) {
        g.S.expl(3).hide(), g.S.expl(4).show();
        g.S.Dod1->hide(), g.S.Dod2->show();
    } else if (g.S.expl(4).visible()) {
        g.S.Dod1->hide(), g.S.Dod2->hide(), g.S.expl(4).hide();
        board::SetupBoard(g);
        g.T.MainTimer.setEnabled(true);
        g.T.DodTimer.setEnabled(false);
    }
}

void GameOverTimerTimer(game::Context& g) {
    SpiderTrigger(g);
    const int r = g.W.Random(40);
    // On the game-over screen the ghost changes pose now and then.
    if (g.W.Lives < 1 && r == 10) {
        if (g.S.Dod1->visible()) {
            g.S.Dod2->show();
            g.S.Dod1->hide();
        } else {
            g.S.Dod1->show();
            g.S.Dod2->hide();
        }
    }
}

} // namespace sequences
