/*
 * Builds the game's timers together on one application, each with its own name, starting interval
 * and flag.
 */
#pragma once
// The eight interval timers that drive everything after start-up.
#include "engine/toolkit/Timer.h"

namespace game {

struct Timers {
    explicit Timers(tk::Application& app)
        : MainTimer(app, "MainTimer", 100, false), SegTimer(app, "SegTimer", 3000, true),
          GameOverTimer(app, "GameOverTimer", 50, false),
          SpindelTimer(app, "SpindelTimer", 100, false),
          SpindelTimer2(app, "SpindelTimer2", 100, true), DodTimer(app, "DodTimer", 400, true),
          HighScoreTimer(app, "HighScoreTimer", 200, false),
          Timermusik(app, "Timermusik", 2000, true) {}

    // Members are constructed in this order, whatever the initialiser list says, so keep the two
    // in step.
    tk::Timer MainTimer, SegTimer, GameOverTimer, SpindelTimer, SpindelTimer2, DodTimer,
        HighScoreTimer, Timermusik;
};

} // namespace game
