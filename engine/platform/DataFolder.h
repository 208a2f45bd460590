// The seam of the user's data folder: where a program started from the
// desktop's menu keeps its own files (the game its high-score table).
//
// A backend implements userDataFolder: it finds the folder its system sets
// aside for the user's program data (XDG's data home on Linux, the roaming
// application data folder on Windows), makes <name> in it and every missing
// folder above it, the new ones for the user alone, and gives the path; or,
// where it cannot, says why in a player's words. Folders already there keep
// their permissions; a file in the way is an error, not something to remove.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

struct DataFolder {
    std::filesystem::path folder; // made and ready; empty when error is set
    std::string error;            // why there is none, in a player's words
    explicit operator bool() const { return error.empty(); }
};

// The program's own folder among the user's data, made if missing.
DataFolder userDataFolder(std::string_view name);

} // namespace platform
