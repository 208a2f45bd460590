#pragma once
// The timed sequences: growth, the death sequence and the idle animation, the spider and the banner
// fruit.
#include "game/state/Context.h"

#include <cstdint>
#include <string>

namespace sequences {

void DodTimerTimer(game::Context& g);
void GameOverTimerTimer(game::Context& g);
void SegTimerTimer(game::Context& g);
void SpiderTrigger(game::Context& g);
void SpindelTimerTimer(game::Context& g);
void SpindelTimer2Timer(game::Context& g);

} // namespace sequences
