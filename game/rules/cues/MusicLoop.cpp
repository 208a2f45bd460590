// The copies of the eating sound, and the music that loops on the title
// and game-over screens.
#include "game/rules/cues/Cues.h"
#include "game/rules/cues/SoundBank.h"

#include <exception>

namespace sound {

void DGCAudio1Initialize(game::Context& g) {
    // One copy of the slurp per food, so meals in quick succession overlap.
    // A copy that cannot be made leaves its slot empty: that food's meals
    // are silent, and the other copies are still made.
    for (audio::SoundBuffer& c : g.Sounds.SoundCopies) {
        try {
            c = g.Sounds.buffer(Sound::Slurp).duplicate();
        } catch (const std::exception&) {
            c = audio::SoundBuffer();
        }
    }
}

void TimermusikTimer(game::Context& g) {
    if (g.S.HighPanel->visible()) g.Sounds.play(Sound::sunfun);
    if (!g.T.HighScoreTimer.enabled()) {
        g.Sounds.stop(Sound::sunfun);
        g.T.Timermusik.setEnabled(false);
    }
}

} // namespace sound
