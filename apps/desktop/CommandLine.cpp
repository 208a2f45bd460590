/*
 * Turns the argument list into one CommandLine value and supplies the texts and statuses that go
 * with it. The parser walks the arguments once from left to right and stops at the first mistake,
 * so a Misuse result carries one error line. Conflicts between options are judged partly on the
 * way, from what is already stored, and partly after the loop. Nothing here prints or exits: the
 * caller acts on the returned action. Text that comes from the user is passed through shown()
 * before it is put into a message, save where it has already matched a known option name.
 */
#include "apps/desktop/CommandLine.h"
#ifndef _WIN32
#include "apps/desktop/ShareAddress.h"
#endif

#include <filesystem>
#include <optional>
#include <system_error>

#ifndef VINDLE_VERSION
#error "VINDLE_VERSION is set by the build"
#endif

namespace cli {

namespace {

// The length of the UTF-8 sequence that starts s, or 0 where s starts with
// no well-formed one (a stray continuation byte, a cut or overlong sequence,
// a surrogate, a value beyond U+10FFFF).
std::size_t utf8Length(std::string_view s) {
    // Without the cast a byte from 0x80 up would be negative where char is signed, and the range
    // tests below would fail. The caller must pass a non-empty view, as b(0) is read at once.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII; they fall
    // through to the 0 at the end.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // A narrower second byte is what shuts out the bad three-byte forms: E0 80 80 is overlong,
        // as 80 lies below A0, and ED A0 80 would be the surrogate U+D800, as A0 lies above 9F.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // The same for four bytes: F0 needs at least 90 to reach U+10000, and F4 90 would already
        // be U+110000.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first, so that b(1) is not read past the end of a cut sequence.
    if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

// Writes two digits even for small values: 0x1B becomes \x1b and 0x07 becomes \x07.
void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 15];
}

// Starts from a fresh CommandLine, so options read before the mistake are not carried into the
// result.
CommandLine misuse(std::string why) {
    CommandLine c;
    c.action = Action::Misuse;
    c.error = std::move(why);
    return c;
}

} // namespace

// The result owns copies of its strings, so the views in args need to live only as long as the
// call. With no arguments the defaults come back, which means Run.
CommandLine parse(const std::vector<std::string_view>& args) {
    CommandLine c;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // No option takes a free-standing argument, so after "--" whatever follows is refused, and
        // so are a lone "-" and the empty string.
        if (optionsEnded || a.size() < 2 || a[0] != '-')
            return misuse("unexpected argument '" + shown(a) + "'");
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a[1] != '-') return misuse("invalid option '" + shown(a) + "'");
        // --name or --name=value
        const std::size_t eq = a.find('=');
        // Without '=' eq is npos and substr gives the whole argument. Only the first '=' splits:
        // --data-dir=a=b names the folder "a=b".
        const std::string_view name = a.substr(0, eq);
        const bool hasValue = eq != std::string_view::npos;
        const std::string_view value = hasValue ? a.substr(eq + 1) : std::string_view();
        // An option's value, after '=' or as the next argument; none or an
        // empty one is said with what it needs.
        std::string_view given;
        // Moves the loop's own index when it takes the next argument, so that argument is not read
        // again as an option. It is taken whatever it looks like: "--data-dir --window" names a
        // folder called --window. An empty value after '=' is an error and does not fall back to
        // the next argument.
        const auto needs = [&](const std::string& what) -> std::optional<CommandLine> {
            if (hasValue)
                given = value;
            else if (i + 1 < args.size())
                given = args[++i];
            if (given.empty()) return misuse("option '" + std::string(name) + "' needs " + what);
            return std::nullopt;
        };
        if (name == "--help" || name == "--version" || name == "--window" || name == "--desktop") {
            if (hasValue) return misuse("option '" + shown(name) + "' takes no argument");
            // Help and version return at once: later arguments are not looked at and the checks
            // after the loop are skipped. A mistake further left has already won, so "--bad
            // --help" is a misuse.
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
            // Sharp doubles as "not chosen yet". Repeating the same option is therefore accepted,
            // while the other one is refused in either order.
            if (c.scale != Scale::Sharp && c.scale != s)
                return misuse("options '--integer-scale' and '--no-scale' exclude each other");
            c.scale = s;
        } else if (name == "--data-dir") {
            if (auto bad = needs("a folder")) return *bad;
            c.dataDir = std::string(given);
        } else if (name == "--verify") {
            if (auto bad = needs("a replay file")) return *bad;
            // The action itself records that a replay was given, so a second --verify is caught
            // here even when it names the same file.
            if (c.action == Action::Verify) return misuse("option '--verify' takes one replay");
            if (c.action == Action::Watch)
                return misuse("options '--verify' and '--replay' do not go together");
            c.action = Action::Verify;
            c.verifyFile = std::string(given);
        } else if (name == "--replay") {
            if (auto bad = needs("a replay file")) return *bad;
            if (c.action == Action::Watch) return misuse("option '--replay' takes one replay");
            if (c.action == Action::Verify)
                return misuse("options '--verify' and '--replay' do not go together");
            c.action = Action::Watch;
            c.watchFile = std::string(given);
        } else if (name == "--share-scores") {
#ifdef _WIN32
            return misuse("option '--share-scores' is in the Linux version only");
#else
            if (auto bad = needs("a URL, http://HOST[:PORT]")) return *bad;
            const std::string_view url = given;
            if (c.shareScores) return misuse("option '--share-scores' takes one URL");
            // An empty error means the address was accepted. The parsed form is dropped again, and
            // the text is stored as it was typed.
            const sharing::ShareAddress address = sharing::parseShareAddress(url);
            if (!address.error.empty())
                return misuse("option '--share-scores': '" + shown(url) + "' " + address.error);
            c.shareScores = std::string(url);
#endif
        } else {
            return misuse("unrecognized option '" + shown(a) + "'");
        }
    }
    // A replay played back is no game of the player's to share.
    if (c.shareScores && c.action == Action::Verify)
        return misuse("options '--share-scores' and '--verify' do not go together");
    // These pairs are tested after the loop, so the order in which the two options were given
    // makes no difference.
    if (c.shareScores && c.action == Action::Watch)
        return misuse("options '--share-scores' and '--replay' do not go together");
    return c;
}

// Starts at 1 to leave out the program's name; an argc of 0 or 1 gives an empty list.
CommandLine parse(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

// One literal joined by the compiler from its pieces. The platform branches fall between pieces,
// so each piece has to bring its own newline, and only the last one ends with a semicolon.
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
#ifdef _WIN32
           "  --desktop         keep the table in your own data folder, %APPDATA%\\Vindle4\n"
#else
           "  --desktop         keep the table in the desktop's data folder,\n"
           "                    $XDG_DATA_HOME/vindle4 (the menu entry starts the game so)\n"
#endif
           "  --verify=FILE     play the replay FILE back without a window and check that\n"
           "                    it ends in the world it recorded (also --verify FILE)\n"
           "  --replay=FILE     watch the replay FILE in the window as it was played: P\n"
           "                    pauses, the arrows speed it up and slow it down (1x to 8x),\n"
           "                    Escape ends it (also --replay FILE)\n"
#ifndef _WIN32
           "  --share-scores=URL  after a name is saved, send that game's replay to the\n"
           "                    scores service at URL, http://HOST[:PORT] or\n"
           "                    https://HOST[:PORT], and show its rank there; the game\n"
           "                    waits a few seconds at most (also --share-scores URL)\n"
#endif
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "Exit status: 0 when the game is quit, 1 when it cannot start or the help\n"
           "or version cannot be written, 2 for a wrong option or argument, or a\n"
           "--data-dir that is no folder. With --verify: 0 when the replay ends in its\n"
           "recorded world, 1 when it does not, 2 when FILE is no replay this game plays;\n"
           "with --replay the same, once the window closes.\n"
           "\n"
#ifdef _WIN32
           "Sharing scores with a scores service (--share-scores) is in the Linux\n"
           "version only.\n"
           "\n"
           "The keys are listed in the help panel (F5).\n";
#else
           "The keys are listed in the help panel (F5) and in vindle4(6).\n";
#endif
}

// VINDLE_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
std::string version() {
    return "vindle4 (Vindle 4) " VINDLE_VERSION "\n";
}

// Judges by the action alone, so a failure met while carrying it out, such as help that cannot be
// written, has to be turned into a status by the caller.
int exitStatus(Action a) {
    switch (a) {
    case Action::Misuse:
        return 2;
    // The harmless actions are listed instead of using a default, so that a compiler warning can
    // point here when an Action is added.
    case Action::Verify:
    case Action::Watch:
    case Action::Run:
    case Action::Help:
    case Action::Version:
        break;
    }
    return 0;
}

std::string shown(std::string_view arg) {
    std::string out;
    std::size_t characters = 0;
    while (!arg.empty()) {
        // Tested before the next character is read, so an argument of exactly 60 characters gets
        // no dots and one of 61 does.
        if (characters == kShownLength) {
            out += "...";
            break;
        }
        const std::size_t n = utf8Length(arg);
        const auto first = static_cast<unsigned char>(arg[0]);
        // C0 controls, DEL, and U+0080 to U+009F, which terminals also act on.
        const bool control = first < 0x20 || first == 0x7F ||
                             (n == 2 && first == 0xC2 && static_cast<unsigned char>(arg[1]) < 0xA0);
        // A malformed byte is escaped alone and reading resumes at the next one. A C1 control is
        // escaped as its two bytes: U+0085 prints as \xc2\x85 and counts as one character.
        if (n == 0 || control) {
            for (std::size_t i = 0; i < std::max<std::size_t>(n, 1); ++i)
                appendEscaped(out, static_cast<unsigned char>(arg[i]));
            arg.remove_prefix(std::max<std::size_t>(n, 1));
        } else {
            out.append(arg.substr(0, n));
            arg.remove_prefix(n);
        }
        ++characters;
    }
    return out;
}

std::filesystem::path folderPath(const std::string& dir) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(dir.begin(), dir.end()));
#else
    return std::filesystem::path(dir);
#endif
}

// Uses the status call that reports through ec instead of throwing. It follows symbolic links, so
// a link to a folder passes.
std::string dataDirProblem(const std::string& dir) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(folderPath(dir), ec);
    const std::string head = "cannot keep the high scores in '" + shown(dir) + "': ";
    // Comes before the test of ec, which may be set for a missing path too; the plain wording then
    // wins over the system's message.
    if (st.type() == std::filesystem::file_type::not_found) return head + "no such folder";
    if (ec) return head + ec.message();
    if (st.type() != std::filesystem::file_type::directory) return head + "not a folder";
    return {};
}

} // namespace cli
