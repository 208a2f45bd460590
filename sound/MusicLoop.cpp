// The copies of the eating sound, and the music that loops on the title
// and game-over screens.
#include "app/MainForm.h"

void TMainForm::DGCAudio1Initialize() {
    // One copy of the slurp per food, so meals in quick succession overlap.
    for (audio::SoundBuffer& c : Sounds.SoundCopies) c = Sounds.device().buffer(7).duplicate();
}

void TMainForm::TimermusikTimer() {
    if (HighPanel->visible()) Sounds.play(9);
    if (!HighScoreTimer.enabled()) {
        Sounds.stop(9);
        Timermusik.setEnabled(false);
    }
}
