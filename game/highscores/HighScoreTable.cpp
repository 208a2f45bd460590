#include "game/highscores/HighScoreTable.h"

#include <utility>

namespace world {

HighScoreTable defaultHighScoreTable() {
    HighScoreTable table;
    for (std::size_t i = 0; i < table.scores.size(); ++i) {
        const auto score = static_cast<std::int32_t>(11 - i);
        table.scores[i] = score;
        table.lines[i] = makeListLine(score, "");
    }
    return table;
}

std::string makeListLine(std::int32_t score, std::string_view name) {
    // The list uses a fixed-pitch face: the fill lines the "p" up in one column.
    const char* fill;
    if (score >= 10000) {
        fill = "p";
    } else if (score >= 1000) {
        fill = " p";
    } else if (score >= 100) {
        fill = "  p";
    } else if (score >= 10) {
        fill = "   p";
    } else {
        fill = "    p";
    }
    std::string line = std::to_string(score);
    line += fill;
    line += "   ";
    line += name;
    return line;
}

void insertHighScore(HighScoreTable& table, std::int32_t score, std::string_view name) {
    constexpr std::size_t last = 9;
    table.scores[last] = score;
    table.lines[last] = makeListLine(score, name);
    // All nine pairs, every time: the pass does not stop once the entry has settled.
    for (std::size_t i = last; i-- > 0;) {
        if (table.scores[i + 1] > table.scores[i]) {
            std::swap(table.scores[i], table.scores[i + 1]);
            std::swap(table.lines[i], table.lines[i + 1]);
        }
    }
}

} // namespace world
