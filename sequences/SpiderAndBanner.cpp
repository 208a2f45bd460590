// Decoration: a spider that walks the top edge and now and then lowers
// itself, and the fruit that sway in the top bar.
#include "app/MainForm.h"

// One draw does at most one thing. A drop starts only while SpindelTimer is off, so the hanging
// spider is not moved sideways in the middle of a drop.
void TMainForm::SpiderTrigger() {
    const int r = W.Random(300);
    if (r == 1 && !SpindelTimer.enabled()) {
        SpindelBild->setLeft(SpindelBild2->left());
        SpindelTimer.setEnabled(true);
        return;
    }
    if (r == 2) W.SpiderWalksLeft = true;
    if (r == 3) W.SpiderWalksLeft = false;
}

void TMainForm::SpindelTimerTimer() {
    if (!W.SpiderClimbing) {
        SpindelBild->setTop(SpindelBild->top() + 1);
        if (SpindelBild->top() >= 0) W.SpiderClimbing = true;
    } else {
        SpindelBild->setTop(SpindelBild->top() - 1);
        // The climb ends at -44, and clearing SpiderClimbing there makes the next drop go down
        // first.
        if (SpindelBild->top() < -43) {
            W.SpiderClimbing = false;
            SpindelTimer.setEnabled(false);
            SpindelTimer2.setEnabled(true);
        }
    }
}

void TMainForm::SpindelTimer2Timer() {
    if (SpindelTimer.enabled()) {
        SpindelBild2->hide();
        SpindelBild->show();
    } else {
        SpindelBild2->show();
        SpindelBild->hide();
        // A step left from -5 gives -6, which wraps to the panel's width; a step right past the
        // width wraps to -5.
        SpindelBild2->setLeft(SpindelBild2->left() + (W.SpiderWalksLeft ? -1 : 1));
        const int w = PanelBana->width();
        if (SpindelBild2->left() < -5)
            SpindelBild2->setLeft(w);
        else if (SpindelBild2->left() > w)
            SpindelBild2->setLeft(-5);
    }
    // A fruit turns at 575 and at 413 and steps back on that same tick, so 575 becomes 574.
    for (world::BannerSlot& b : W.BannerFoods) {
        if (b.Sprite->left() > 574) {
            b.MovingLeft = true;
        } else if (b.Sprite->left() < 414) {
            b.MovingLeft = false;
            b.Sprite->bringToFront();
        }
        b.Sprite->setLeft(b.Sprite->left() + (b.MovingLeft ? -1 : 1));
    }
}
