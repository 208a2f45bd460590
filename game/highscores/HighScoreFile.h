// The high-score file: 20 lines ending in CR LF, the ten scores and then the ten
// list lines, in the Windows-1252 code page. Read once at start-up, written after
// every name entry.
#pragma once

#include "game/highscores/HighScoreTable.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace scores {

// The table in memory is the world's; the file is ours.
using world::defaultHighScoreTable;
using world::HighScoreEntry;
using world::HighScoreTable;
using world::insertHighScore;
using world::makeListLine;

inline constexpr const char* kHighScoreFileName = "Vindle4.qwe";
// Holds the new table while it is written; replaces the file in one rename.
inline constexpr const char* kHighScoreTempName = "vindle4.$$$";
// The real file is under 1 KiB. Anything longer is not a table.
inline constexpr std::size_t kHighScoreFileLimit = 64 * 1024;
// The longest name the field takes: ten of them still fit the file many times over.
inline constexpr std::size_t kMaxNameLength = 1000;
// The longest list line a save writes, in the file's bytes. The game's own lines
// are far shorter (the longest name and its score), so only a line made by hand
// is ever cut; it keeps every file the game writes inside what it reads.
inline constexpr std::size_t kMaxListLineBytes = 6500;
static_assert(10 * (11 + 2) + 10 * (kMaxListLineBytes + 2) <= kHighScoreFileLimit,
              "a saved table must always read back");
static_assert(kMaxNameLength + 20 < kMaxListLineBytes, "the game's own lines are never cut");


struct HighScoreLoad {
    HighScoreTable table;
    // Empty when the file read cleanly or was missing; otherwise the text for the
    // player, naming the file (and the line, where one was at fault). The table is
    // then the default table.
    std::string error;
    // Set with the error: the free name beside the file ("Vindle4.qwe.bak") that the
    // file is to be kept under before a save replaces it. Empty where nothing can be
    // kept (the folder is not one), or where the fault passes (readAgain).
    std::string keepAs;
    // Set with the error when the reading failed for a passing reason (another
    // program holds the file open, out of descriptors or memory, interrupted):
    // the file is no broken table, and the next save reads it again before
    // anything else.
    bool readAgain = false;
};

struct HighScoreSave {
    // The table as it now stands in the file, this game's entry in it.
    HighScoreTable table;
    // The name the file that was not a table went to, or "" when nothing was kept.
    std::string keptAs;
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

// Saves a game's entry into "Vindle4.qwe" in dir. Other games may share the folder,
// so one save at a time holds the folder's lock, reads the file as it stands now and
// puts the entry in at its rank there: nobody's entry is lost. Where the file is
// missing, or is there but not a table, `own` (the game's table, the entry already
// in it) is saved instead; one game alone thus saves exactly its own table.
//
// The table goes to "vindle4.$$$" beside the file, is flushed to disk and renamed
// over it, so the file always holds either the old table or the new one. A file
// that is a link is saved where the link leads; the new file keeps the old one's
// permissions, and a table that may be read but not written is not replaced.
// What stood there but was not a table is first kept aside, under keepAs or the
// next free name ("Vindle4.qwe.bak", "...bak2" ...); an earlier kept file is never
// overwritten.
//
// Throws std::runtime_error naming the path and the reason on any failure;
// "Vindle4.qwe" is then as it was (or, where even that failed, the message says
// where it is) and no "vindle4.$$$" is left. Once the rename is done the table is
// saved: a folder that cannot be flushed after it is no failure. A table that
// another program (a virus scanner, a backup) holds open is waited for a
// moment, then said to be held: it is never taken for a broken one, and
// nothing is kept aside for it.
HighScoreSave saveHighScores(const HighScoreTable& own, const std::filesystem::path& dir,
                             const std::optional<HighScoreEntry>& entry = std::nullopt,
                             std::string_view keepAs = {});

// Cuts every list line to kMaxListLineBytes in the file's code page.
void keepWithinFile(HighScoreTable& table);

} // namespace scores
