// After a lost life: four frames of smoke on the crash cell while the ghost
// rises and switches poses, then a fresh board and the tick again.
#include "app/MainForm.h"

void TMainForm::DodTimerTimer() {
    const tk::Image& crashCell = *W.Worm1[1].Sprite;
    for (int k = 2; k <= 4; ++k) {
        expl(k).setLeft(crashCell.left());
        expl(k).setTop(crashCell.top());
    }
    if (W.Lives >= 1) {
        Dod1->setTop(Dod1->top() - 10);
        Dod2->setTop(Dod2->top() - 10);
    } else {
        // The game ended while the smoke was still on: the ghost stays put.
        Dod1->setLeft(crashCell.left());
        Dod1->setTop(crashCell.top() - 20);
        Dod2->setLeft(crashCell.left());
        Dod2->setTop(crashCell.top() - 20);
    }
    if (expl(1).visible()) {
        expl(1).hide(), expl(2).show();
        Dod1->hide(), Dod2->show();
    } else if (expl(2).visible()) {
        expl(2).hide(), expl(3).show();
        Dod2->hide(), Dod1->show();
    } else if (expl(3).visible()) {
        expl(3).hide(), expl(4).show();
        Dod1->hide(), Dod2->show();
    } else if (expl(4).visible()) {
        Dod1->hide(), Dod2->hide(), expl(4).hide();
        SetupBoard();
        MainTimer.setEnabled(true);
        DodTimer.setEnabled(false);
    }
}

void TMainForm::GameOverTimerTimer() {
    SpiderTrigger();
    const int r = W.Random(40);
    // On the game-over screen the ghost changes pose now and then.
    if (W.Lives < 1 && r == 10) {
        if (Dod1->visible()) {
            Dod2->show();
            Dod1->hide();
        } else {
            Dod1->show();
            Dod2->hide();
        }
    }
}
