#pragma once
// The replays kept beside the high-score table, in its folder's replays/:
// last.vrp, the last game played to its end, and rank-01.vrp to
// rank-10.vrp, the game behind each rank of the table. The table's file is
// never touched here. Each replay is written as the table is: to a
// temporary beside it, flushed to the disk, renamed over the old one in one
// step, one game at a time holding the folder's lock.
#include "game/highscores/HighScoreTable.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace replay {

inline constexpr const char* kReplayFolderName = "replays";
inline constexpr const char* kLastReplayName = "last.vrp";
inline constexpr const char* kReplayTempName = "replay.$$$";
// "rank-01.vrp" ... "rank-10.vrp".
std::string rankReplayName(int rank);

// The entry a kept replay stands behind: the score and the name of a game
// that ended with its name entered. Read from the head alone, so a replay
// of other rules keeps its rank too.
std::optional<world::HighScoreEntry> keptEntry(std::string_view bytes);

class ReplayFolder {
  public:
    explicit ReplayFolder(const std::filesystem::path& scoreDir);
    const std::filesystem::path& folder() const { return folder_; }

    // Keeps a game's replay as the last one. Throws std::runtime_error
    // naming the file and the reason; the last replay is then as it was.
    void keepLast(std::string_view bytes);

    // After the table has been saved as it now stands: every kept replay
    // whose entry is still in the table goes to that entry's rank, this
    // game's (its entry, where it reached the table) to its own, and the
    // replays of entries gone from the table are removed. The game is kept as
    // the last one too. Throws std::runtime_error as keepLast does.
    void keepRanked(std::string_view bytes, const world::HighScoreTable& table,
                    const world::HighScoreEntry& entry);

  private:
    void makeFolder() const;
    void write(const std::filesystem::path& file, std::string_view bytes) const;

    std::filesystem::path folder_;
};

} // namespace replay
