// Decoration: a spider that walks the top edge and now and then lowers
// itself, and the fruit that sway in the top bar.
#include "game/rules/sequences/Sequences.h"

namespace sequences {

// Random draws start the spider's drop or set its walking direction, and two timers carry the
// moves out. SpindelTimer lowers and lifts SpindelBild, then switches itself off. SpindelTimer2
// walks SpindelBild2, sways the fruit, and shows one spider image or the other by whether
// SpindelTimer is running.
void SpiderTrigger(game::Context& g) {
    const int r = g.W.Random(300);
    if (r == 1 && !g.T.SpindelTimer.enabled()) {
        g.S.SpindelBild->setLeft(g.S.SpindelBild2->left());
        g.T.SpindelTimer.setEnabled(true);
        return;
    }
    if (r == 2) g.W.SpiderWalksLeft = true;
    if (r == 3) g.W.SpiderWalksLeft = false;
}

void SpindelTimerTimer(game::Context& g) {
    if (!g.W.SpiderClimbing) {
        g.S.SpindelBild->setTop(g.S.SpindelBild->top() + 1);
        if (g.S.SpindelBild->top() >= 0) g.W.SpiderClimbing = true;
    } else {
        g.S.SpindelBild->setTop(g.S.SpindelBild->top() - 1);
        // The climb ends at -44, out of a drop that turned at 0; clearing the flag makes the next
        // drop start downward.
        if (g.S.SpindelBild->top() < -43) {
            g.W.SpiderClimbing = false;
            g.T.SpindelTimer.setEnabled(false);
            g.T.SpindelTimer2.setEnabled(true);
        }
    }
}

void SpindelTimer2Timer(game::Context& g) {
    if (g.T.SpindelTimer.enabled()) {
        // The walker's position stands still during a drop, so it resumes where the drop began.
        g.S.SpindelBild2->hide();
        g.S.SpindelBild->show();
    } else {
        g.S.SpindelBild2->show();
        g.S.SpindelBild->hide();
        g.S.SpindelBild2->setLeft(g.S.SpindelBild2->left() + (g.W.SpiderWalksLeft ? -1 : 1));
        const int w = g.S.PanelBana->width();
        if (g.S.SpindelBild2->left() < -5)
            g.S.SpindelBild2->setLeft(w);
        else if (g.S.SpindelBild2->left() > w)
            g.S.SpindelBild2->setLeft(-5);
    }
    for (world::BannerSlot& b : g.W.BannerFoods) {
        // A fruit turns back at 575 and at 413; in between, the flag keeps its direction.
        if (b.Sprite->left() > 574) {
            b.MovingLeft = true;
        } else if (b.Sprite->left() < 414) {
            b.MovingLeft = false;
            b.Sprite->bringToFront();
        }
        b.Sprite->setLeft(b.Sprite->left() + (b.MovingLeft ? -1 : 1));
    }
}

} // namespace sequences
