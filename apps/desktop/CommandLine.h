// The program's options, read in the GNU manner. Plain C++: the desktop entry
// acts on the result, the tests read it directly.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Action {
    Run,     // start the game with the options
    Help,    // print the usage to standard output, exit 0
    Version, // print the version to standard output, exit 0
    Misuse,  // print the error and the usage to standard error, exit 2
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

} // namespace cli
