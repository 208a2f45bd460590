#pragma once
// The player's commands: the keys of the window and the start strip's clicks.
#include "game/state/Context.h"

#include <cstdint>
#include <string>

namespace commands {

void Quit1Click(game::Context& g);
void FormKeyDown(game::Context& g, int key, tk::ShiftState);
void TurnPlayer1(game::Context& g, std::int32_t dir);
void TurnPlayer2(game::Context& g, std::int32_t dir);
void TogglePause(game::Context& g);
void ImagehelpClick(game::Context& g);
void ButtonhelpClick(game::Context& g);
// Gamepads plugged in or out: the help panel shows the pad's lines while
// there is one.
void PadsChanged(game::Context& g, int count);

} // namespace commands
