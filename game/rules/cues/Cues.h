#pragma once
// The sound cues that are rules of their own: the eating sound's copies and the music loop.
#include "game/state/Context.h"

#include <cstdint>
#include <string>

namespace sound {

void DGCAudio1Initialize(game::Context& g);
void TimermusikTimer(game::Context& g);

} // namespace sound
