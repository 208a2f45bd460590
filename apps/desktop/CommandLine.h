// The program's options, read in the GNU manner. Plain C++: the desktop entry
// acts on the result, the tests read it directly.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Action {
    Run,     // start the game with the options
    Help,    // print the usage to standard output, exit 0 (1 when it cannot be written)
    Version, // print the version to standard output, exit 0 (1 when it cannot be written)
    Misuse,  // print the error and the usage to standard error, exit 2
    Verify,  // play the replay verifyFile names headless: 0 it agrees, 1 it parts, 2 no replay
    Watch,   // show the replay watchFile names in the window, as it happened
};

// How the game screen meets a display or window larger than it.
enum class Scale {
    Sharp,   // the default: fill it sharp where a whole scale leaves much unused
    Integer, // --integer-scale: whole scales only
    None,    // --no-scale: one pixel for one, centred
};

struct CommandLine {
    Action action = Action::Run;
    bool window = false;  // an ordinary window instead of covering the display
    bool desktop = false; // started from the menu: the desktop's data folder
    Scale scale = Scale::Sharp;
    std::optional<std::string> dataDir; // the high-score table's folder, when one is named
    std::string verifyFile;             // with Verify: the replay to play
    std::string watchFile;              // with Watch: the replay to show
    // The scores service a saved score is shared with, as given (checked to
    // be http://HOST[:PORT] or https://HOST[:PORT]); none: nothing is sent.
    std::optional<std::string> shareScores;
    std::string error;                  // with Misuse: one line, without the program's name
};

// The arguments after the program's name.
CommandLine parse(const std::vector<std::string_view>& args);
CommandLine parse(int argc, const char* const* argv);

// The text of --help and of --version, each ending in a newline.
std::string usage();
std::string version();

// The exit status of an action that ends the program before the game starts.
int exitStatus(Action a);

// An argument as an error line echoes it: its first kShownLength characters,
// then "..." where it goes on; control characters, C1 controls and bytes that
// are no UTF-8 as \xHH, so the terminal shows them rather than acts on them.
inline constexpr std::size_t kShownLength = 60;
std::string shown(std::string_view arg);

// Why the folder --data-dir names cannot hold the table: it is not there, is
// no folder, or cannot be looked at. One line without the program's name,
// for exit status 2 before any window; empty where the folder is fine.
std::string dataDirProblem(const std::string& dir);
// The folder an argument names. The arguments are UTF-8: on Windows a
// path made straight from the string would read it in the system's code
// page instead.
std::filesystem::path folderPath(const std::string& dir);
// The exit status for a dataDirProblem: the command line's fault.
inline constexpr int kBadDataDirStatus = 2;

} // namespace cli
