/*
 * MainTimerTimer drives the tick: its SegmentPass moves the worms from tail to head, calling
 * BodyCollisionTests and MoveSegment, and at the head's turn runs ObstaclePass, which hands each j
 * from 0 to 59 to the obstacle functions.
 */
#pragma once
// The 100 ms game tick and each of its steps.
#include "game/state/Context.h"

#include <cstdint>
#include <string>

namespace tick {

// SegmentPass calls this with k of 1 or more, after slot k has its new direction but before it
// moves.
void BodyCollisionTests(game::Context& g, int k);
void Player1ObstacleTest(game::Context& g, int j);
void Player2ObstacleTest(game::Context& g, int j);
void RaisePopup(game::Context& g);
void PlaceFoods(game::Context& g);
void TwinkleFood(game::Context& g);
void FoodPass(game::Context& g);
void AnimateHeads(game::Context& g);
void LoseLifeOrEndGame(game::Context& g);
void CompleteLevel(game::Context& g);
void UpdateLevelLabel(game::Context& g);
void UpdateLivesDisplay(game::Context& g);
void ObstaclePass(game::Context& g);
void StepObstacle(game::Context& g, int j);
void FoodUnderObstacle(game::Context& g, int j);
void VaryObstaclePicture(game::Context& g, int j);
void RevealObstacles(game::Context& g);
void MoveSegment(game::Context& g, world::SegmentSlot& s);
void SegmentPass(game::Context& g);
void MainTimerTimer(game::Context& g);

} // namespace tick
