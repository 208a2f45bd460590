#pragma once
// What a rule may touch: the world, its flags and the table in memory, the
// screen's controls, the timers, the sounds, the pictures and the window.
// Every rule is a free function on it.
#include "game/state/Timers.h"
#include "game/screen/Controls.h"
#include "game/screen/PictureSet.h"
#include "game/state/Flags.h"
#include "game/highscores/HighScoreTable.h"
#include "game/state/World.h"
#include "game/state/SaveTurn.h"

#include <cstdint>
#include <filesystem>

namespace tk {
class Form;
}
namespace sound {
class SoundBank;
}

namespace game {

struct Context {
    world::World& W;
    world::Flags& F;
    world::HighScoreTable& HighScores;
    screen::Controls& S;
    Timers& T;
    sound::SoundBank& Sounds;
    const screen::PictureSet& Pictures;
    tk::Form& form;
    // Where the high-score file lives.
    const std::filesystem::path& ScoreDir;
    // When a save may write into ScoreDir.
    const SaveTurn& ScoreTurn;

    const tk::Picture& pic(screen::Pic p) const { return Pictures[p]; }
    // The head's picture for a direction, of the blue or the red set, in
    // the first or the second phase of its animation.
    const tk::Picture& headPicture(std::int32_t dir, bool blue, bool secondPhase) const;
};

} // namespace game
