#include "apps/desktop/CommandLine.h"

#ifndef VINDLE_VERSION
#error "VINDLE_VERSION is set by the build"
#endif

namespace cli {

namespace {

CommandLine misuse(std::string why) {
    CommandLine c;
    c.action = Action::Misuse;
    c.error = std::move(why);
    return c;
}

} // namespace

CommandLine parse(const std::vector<std::string_view>& args) {
    CommandLine c;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-')
            return misuse("unexpected argument '" + std::string(a) + "'");
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a[1] != '-') return misuse("invalid option '" + std::string(a) + "'");
        // --name or --name=value
        const std::size_t eq = a.find('=');
        const std::string_view name = a.substr(0, eq);
        const bool hasValue = eq != std::string_view::npos;
        const std::string_view value = hasValue ? a.substr(eq + 1) : std::string_view();
        if (name == "--help" || name == "--version" || name == "--window" ||
            name == "--desktop") {
            if (hasValue) return misuse("option '" + std::string(name) + "' takes no argument");
            if (name == "--help") {
                c.action = Action::Help;
                return c;
            }
            if (name == "--version") {
                c.action = Action::Version;
                return c;
            }
            if (name == "--window")
                c.window = true;
            else
                c.desktop = true;
        } else if (name == "--integer-scale" || name == "--no-scale") {
            if (hasValue) return misuse("option '" + std::string(name) + "' takes no argument");
            const Scale s = name == "--no-scale" ? Scale::None : Scale::Integer;
            if (c.scale != Scale::Sharp && c.scale != s)
                return misuse("options '--integer-scale' and '--no-scale' exclude each other");
            c.scale = s;
        } else if (name == "--data-dir") {
            std::string_view dir;
            if (hasValue) {
                dir = value;
            } else if (i + 1 < args.size()) {
                dir = args[++i];
            } else {
                return misuse("option '--data-dir' needs a folder");
            }
            if (dir.empty()) return misuse("option '--data-dir' needs a folder");
            c.dataDir = std::string(dir);
        } else {
            return misuse("unrecognized option '" + std::string(a) + "'");
        }
    }
    return c;
}

CommandLine parse(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

std::string usage() {
    return "Usage: vindle4 [OPTION]...\n"
           "Steer a worm, eat the food, dodge the obstacles.\n"
           "\n"
           "  --window          play in an ordinary window instead of covering the screen\n"
           "  --integer-scale   scale the game screen by whole numbers only; by default\n"
           "                    it fills a large screen, sharp, where they leave much unused\n"
           "  --no-scale        show the game screen unscaled, centred\n"
           "  --data-dir=DIR    keep the high-score table Vindle4.qwe in DIR\n"
           "                    (by default the folder the game is started from)\n"
           "  --desktop         keep the table in the desktop's data folder,\n"
           "                    $XDG_DATA_HOME/vindle4 (the menu entry starts the game so)\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "The keys are listed in the help panel (F5) and in vindle4(6).\n";
}

std::string version() {
    return "vindle4 (Vindle 4) " VINDLE_VERSION "\n";
}

int exitStatus(Action a) {
    switch (a) {
    case Action::Misuse:
        return 2;
    case Action::Run:
    case Action::Help:
    case Action::Version:
        break;
    }
    return 0;
}

} // namespace cli
