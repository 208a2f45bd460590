// The settings file beside the high-score table that keeps the player's
// screen (full screen or a window, and where the window stood) from one
// start to the next. It is its own file: reading or writing it never
// touches the table, nor takes the folder's lock the table's save holds.
#pragma once
#include "engine/toolkit/KeptScreen.h"

#include "engine/platform/TellUser.h"

#include <filesystem>
#include <string>

namespace settings {

inline constexpr char kKeptScreenName[] = "Vindle4.ini";

struct LoadedScreen {
    tk::KeptScreen kept; // as kept, or the first start's: full screen, no window yet
    // One line for the player where the file is there but could not be
    // used (unreadable, too long, not ours): it is ignored. Empty otherwise,
    // a missing file included.
    std::string complaint;
};
LoadedScreen loadKeptScreen(const std::filesystem::path& folder);

// Writes the file anew under a name of its own, then puts it in place in
// one step, so a reader finds the old text or the new. Empty, or why not in
// one line for the player.
std::string saveKeptScreen(const std::filesystem::path& folder, const tk::KeptScreen& kept);

// The window's way of keeping the screen: each change saved at once, the
// first failure said (through platform::tellUser) and the rest not again.
class ScreenKeeper {
  public:
    explicit ScreenKeeper(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void keep(const tk::KeptScreen& kept);

  private:
    std::filesystem::path folder_;
    bool told_ = false;
};

// A program's window options (the desktop's or Windows') as the player last
// had the screen in the folder: the kept choice unless --window asks for a
// window all the same, where the window stood, and every change kept
// through keeper. A file that cannot be used is said and ignored.
template <typename Options>
void startAsKept(Options& window, bool windowAsked, ScreenKeeper& keeper,
                 const std::filesystem::path& folder) {
    const LoadedScreen loaded = loadKeptScreen(folder);
    if (!loaded.complaint.empty()) platform::tellUser(loaded.complaint);
    window.kept = loaded.kept;
    window.windowed = windowAsked || !loaded.kept.fullScreen;
    window.keep = [&keeper](const tk::KeptScreen& k) { keeper.keep(k); };
}

} // namespace settings
