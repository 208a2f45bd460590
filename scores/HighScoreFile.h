// The high-score file: 20 lines ending in CR LF, the ten scores and then the ten
// list lines, in the Windows-1252 code page. Read once at start-up, written after
// every name entry.
#pragma once

#include "world/HighScoreTable.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace scores {

// The table in memory is the world's; the file is ours.
using world::defaultHighScoreTable;
using world::HighScoreTable;
using world::insertHighScore;
using world::makeListLine;

inline constexpr const char* kHighScoreFileName = "Vindle4.qwe";
// Holds the new table while it is written; replaces the file in one rename.
inline constexpr const char* kHighScoreTempName = "vindle4.$$$";
// The real file is under 1 KiB. Anything longer is not a table, and every file the
// game writes stays well inside this (see kMaxNameLength).
inline constexpr std::size_t kHighScoreFileLimit = 64 * 1024;
// The longest name the field takes: ten of them still fit the file many times over.
inline constexpr std::size_t kMaxNameLength = 1000;

struct HighScoreLoad {
    HighScoreTable table;
    // Empty when the file read cleanly or was missing; otherwise the text for the
    // player, naming the file (and the line, where one was at fault). The table is
    // then the default table.
    std::string error;
    // Set with the error: the free name beside the file ("Vindle4.qwe.bak") that the
    // file is to be kept under before a save replaces it.
    std::string keepAs;
};

// The exact bytes of the file for a table; its text held in UTF-8.
std::string formatHighScoreFile(const HighScoreTable& table);

// Reads the bytes of a file. Never fails: a fault is reported in `error`, and the
// table is then the default table.
HighScoreLoad parseHighScoreFile(std::string_view bytes, std::string_view fileNameForMessages);

// Reads "Vindle4.qwe" in dir. Only a missing file gives the default table silently;
// one that cannot be read, is not a plain file or is longer than the limit is
// reported like a broken one.
HighScoreLoad loadHighScores(const std::filesystem::path& dir);

// Writes the table to "vindle4.$$$" in dir, flushes it to disk and renames it over
// "Vindle4.qwe", so the file always holds either the old table or the new one.
// With keepAs set, the old "Vindle4.qwe" is first kept under that name, or under the
// next free one if that has been taken since; the name used is returned ("" when
// nothing was kept). An earlier kept file is never overwritten.
// Throws std::runtime_error naming the file and the system's reason on any failure;
// "Vindle4.qwe" is then as it was and no "vindle4.$$$" is left. Once the rename is
// done the table is saved: a folder that cannot be flushed after it is no failure.
std::string saveHighScores(const HighScoreTable& table, const std::filesystem::path& dir,
                           std::string_view keepAs = {});

} // namespace scores
