#pragma once
// The high-score screen: loading and saving the table, the name entry, the panel's animation.
#include "game/state/Context.h"

#include <cstdint>
#include <string>

namespace scores {

void LoadHighScores(game::Context& g);
void SaveHighScores(game::Context& g);
void InsertHighScore(game::Context& g, std::int32_t score, const std::string& name);
void ShowHighScores(game::Context& g);
void HighTextKeyDown(game::Context& g, int key);
void HighScoreTimerTimer(game::Context& g);

} // namespace scores
