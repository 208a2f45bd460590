// The high-score file: 20 lines ending in CR LF, the ten scores and then the ten
// list lines. Read once at start-up, written after every name entry.
#pragma once

#include "scores/HighScoreTable.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace scores {

inline constexpr const char* kHighScoreFileName = "Vindle4.qwe";
// Holds the new table while it is written; replaces the file in one rename.
inline constexpr const char* kHighScoreTempName = "vindle4.$$$";

struct HighScoreLoad {
    HighScoreTable table;
    // Empty when the file read cleanly or was missing; otherwise the text for the
    // player, naming the file and the line.
    std::string error;
};

// The exact bytes of the file for a table.
std::string formatHighScoreFile(const HighScoreTable& table);

// Reads the bytes of a file. Never fails: whatever cannot be read is reported in
// `error` and taken from the default table.
HighScoreLoad parseHighScoreFile(std::string_view bytes, std::string_view fileNameForMessages);

// Reads "Vindle4.qwe" in dir. A file that is missing or cannot be opened gives the
// default table and no error.
HighScoreLoad loadHighScores(const std::filesystem::path& dir);

// Writes the table to "vindle4.$$$" in dir, flushes it to disk and renames it over
// "Vindle4.qwe", so the file always holds either the old table or the new one.
// Throws std::runtime_error naming the file and the system's reason on any failure;
// "Vindle4.qwe" is then as it was and no "vindle4.$$$" is left. The one exception is
// a failure to flush the folder after the rename: that is reported as well, though
// the file already holds the new table.
void saveHighScores(const HighScoreTable& table, const std::filesystem::path& dir);

} // namespace scores
