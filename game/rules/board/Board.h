#pragma once
// Starting a game, laying out a fresh board, and binding the pools to the sprites.
#include "game/state/Context.h"

#include <cstdint>
#include <string>

namespace board {

void RedWorm1Click(game::Context& g);
void BlueWorm1Click(game::Context& g);
void FruitWorm1Click(game::Context& g);
void Twoplayer1Click(game::Context& g);
void NewGame(game::Context& g);
void SetupBoard(game::Context& g);
void BindPools(game::Context& g);

} // namespace board
