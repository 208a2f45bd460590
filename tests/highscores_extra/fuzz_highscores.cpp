// Feeds any bytes to the high-score reader. Whatever it makes of them, the table
// it gives must write and read back unchanged.

#include "game/highscores/HighScoreFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "high-score fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const scores::HighScoreLoad load =
        scores::parseHighScoreFile(bytes, scores::kHighScoreFileName);

    if (load.error.empty()) {
        const std::string written = scores::formatHighScoreFile(load.table);
        const scores::HighScoreLoad again =
            scores::parseHighScoreFile(written, scores::kHighScoreFileName);
        check(again.error.empty(), "a clean table does not read back cleanly");
        check(again.table == load.table, "a clean table reads back different");
        check(scores::formatHighScoreFile(again.table) == written, "writing is not stable");
    } else {
        check(load.error.rfind("Vindle4.qwe, line ", 0) == 0,
              "a message does not name the file and line");
        check(load.error.size() < 300, "a message is not kept short");
        // What a bad file leaves is a whole table too.
        const scores::HighScoreLoad again = scores::parseHighScoreFile(
            scores::formatHighScoreFile(load.table), scores::kHighScoreFileName);
        check(again.error.empty() && again.table == load.table,
              "the table after an error does not round-trip");
    }

    // Entering a score into whatever was read must not break the table: the scores
    // come back through the file as they stand (a name with a line end, which the name
    // field never gives, would shift the lines, so those are not compared), and a table
    // in order stays in order with the new score in it.
    world::HighScoreTable entered = load.table;
    std::int32_t score = static_cast<std::int32_t>(size);
    if (size >= sizeof score) {
        std::memcpy(&score, data, sizeof score);
    }
    world::insertHighScore(entered, score, bytes.substr(0, 16));
    const scores::HighScoreLoad afterEntry = scores::parseHighScoreFile(
        scores::formatHighScoreFile(entered), scores::kHighScoreFileName);
    check(afterEntry.error.empty() && afterEntry.table.scores == entered.scores,
          "scores change on the way through the file");
    if (std::is_sorted(load.table.scores.rbegin(), load.table.scores.rend())) {
        check(std::is_sorted(entered.scores.rbegin(), entered.scores.rend()),
              "entering breaks the order");
        check(std::find(entered.scores.begin(), entered.scores.end(), score) !=
                  entered.scores.end(),
              "the new score is lost");
    }
    return 0;
}
