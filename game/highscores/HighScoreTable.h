// The top-ten table: ten scores, best first, and the ten list lines shown beside them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace world {

// Two parallel halves: the numbers decide every comparison, the lines carry the names.
// Index 0 is rank 1. The lines are shown as they are and never parsed, so nothing
// keeps them in step with the numbers except the way a score is entered.
struct HighScoreTable {
    std::array<std::int32_t, 10> scores;
    std::array<std::string, 10> lines;

    bool operator==(const HighScoreTable&) const = default;
};

// One game's result, waiting to go into the table as the file stands when it is saved.
struct HighScoreEntry {
    std::int32_t score = 0;
    std::string name;
    bool operator==(const HighScoreEntry&) const = default;
};

// Scores 11 down to 2, each with an empty name.
HighScoreTable defaultHighScoreTable();

// The digits of the score, a fill that puts the "p" in the sixth place for scores
// 0 to 99999, three spaces, then the name exactly as typed.
std::string makeListLine(std::int32_t score, std::string_view name);

// The new entry takes the place of rank 10, then one pass from the bottom up lets
// it climb past every strictly lower score. Of equal scores the older stays above.
// A table out of order gets this one pass and no more.
void insertHighScore(HighScoreTable& table, std::int32_t score, std::string_view name);

} // namespace world
