// The copies of the eating sound, and the music that loops on the title
// and game-over screens.
#include "app/MainForm.h"

#include <exception>

void TMainForm::DGCAudio1Initialize() {
    // One copy of the slurp per food, so meals in quick succession overlap.
    // A copy that cannot be made leaves its slot empty: that food's meals
    // are silent, and the other copies are still made.
    for (audio::SoundBuffer& c : Sounds.SoundCopies) {
        try {
            c = Sounds.device().buffer(7).duplicate();
        } catch (const std::exception&) {
            c = audio::SoundBuffer();
        }
    }
}

void TMainForm::TimermusikTimer() {
    if (HighPanel->visible()) Sounds.play(9);
    if (!HighScoreTimer.enabled()) {
        Sounds.stop(9);
        Timermusik.setEnabled(false);
    }
}
