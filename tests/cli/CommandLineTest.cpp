/*
 * Checks how the desktop program reads its command line, without starting the game. Most tests run
 * a table: each row's arguments go through cli::parse, and the result is compared with the row's
 * action, options or error line. Misuse is not thrown but comes back in that result, as
 * Action::Misuse with a message. The other tests cover what surrounds parsing: exit status, usage
 * and version texts, how an argument is escaped and shortened when echoed, and the check of the
 * data folder, which uses real files and links in the temporary directory.
 */
#include "apps/desktop/CommandLine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using cli::Action;

// One row of the main table. The arguments are views of string literals, so they stay valid for
// the whole test.
struct Case {
    std::vector<std::string_view> args;
    Action action;
    bool window;
    std::optional<std::string> dataDir;
    std::string error; // with Misuse
};

// Arguments are read from left to right, and the first one that settles the outcome ends the
// reading. So "--bogus --help" is misuse, while "--window --version --bogus" gives the version and
// never complains. A repeated --data-dir keeps the last folder, but a repeated --verify is
// refused.
TEST(CommandLine, EachArgumentListGivesItsActionOptionsOrError) {
    const Case cases[] = {
        {{}, Action::Run, false, std::nullopt, ""},
        {{"--window"}, Action::Run, true, std::nullopt, ""},
        {{"--data-dir=/tmp/t"}, Action::Run, false, "/tmp/t", ""},
        {{"--data-dir", "/tmp/t"}, Action::Run, false, "/tmp/t", ""},
        // The folder may itself look like an option or hold '='.
        {{"--data-dir", "--window"}, Action::Run, false, "--window", ""},
        {{"--data-dir=a=b"}, Action::Run, false, "a=b", ""},
        {{"--data-dir=a", "--window", "--data-dir=b"}, Action::Run, true, "b", ""},
        {{"--window", "--"}, Action::Run, true, std::nullopt, ""},
        // The first of --help and --version wins, and ends the reading.
        {{"--help"}, Action::Help, false, std::nullopt, ""},
        {{"--window", "--version", "--bogus"}, Action::Version, true, std::nullopt, ""},
        {{"--help", "--version"}, Action::Help, false, std::nullopt, ""},
        // Misuse: one line naming what was wrong.
        {{"--bogus"}, Action::Misuse, false, std::nullopt, "unrecognized option '--bogus'"},
        {{"--windows"}, Action::Misuse, false, std::nullopt, "unrecognized option '--windows'"},
        {{"--bogus", "--help"},
         Action::Misuse,
         false,
         std::nullopt,
         "unrecognized option '--bogus'"},
        {{"-w"}, Action::Misuse, false, std::nullopt, "invalid option '-w'"},
        {{"stray"}, Action::Misuse, false, std::nullopt, "unexpected argument 'stray'"},
        {{"-"}, Action::Misuse, false, std::nullopt, "unexpected argument '-'"},
        {{"--", "--window"}, Action::Misuse, false, std::nullopt, "unexpected argument '--window'"},
        {{"--data-dir"}, Action::Misuse, false, std::nullopt, "option '--data-dir' needs a folder"},
        {{"--data-dir="},
         Action::Misuse,
         false,
         std::nullopt,
         "option '--data-dir' needs a folder"},
        {{"--window=yes"},
         Action::Misuse,
         false,
         std::nullopt,
         "option '--window' takes no argument"},
        {{"--help=all"}, Action::Misuse, false, std::nullopt, "option '--help' takes no argument"},
        // --verify takes its file as --data-dir its folder.
        {{"--verify=last.vrp"}, Action::Verify, false, std::nullopt, ""},
        {{"--verify", "last.vrp"}, Action::Verify, false, std::nullopt, ""},
        {{"--verify"}, Action::Misuse, false, std::nullopt, "option '--verify' needs a replay file"},
        {{"--verify="}, Action::Misuse, false, std::nullopt, "option '--verify' needs a replay file"},
        {{"--verify=a", "--verify=b"},
         Action::Misuse,
         false,
         std::nullopt,
         "option '--verify' takes one replay"},
    };
    for (const Case& c : cases) {
        // The arguments are joined into a readable command line, which SCOPED_TRACE adds to each
        // failure so the row can be recognised.
        std::string shown = "vindle4";
        for (std::string_view a : c.args) {
            shown += ' ';
            shown += a;
        }
        SCOPED_TRACE(shown);
        const cli::CommandLine got = cli::parse(c.args);
        EXPECT_EQ(got.action, c.action);
        // After misuse only the message counts. The window and folder values in those rows are
        // fillers and are not compared.
        if (c.action == Action::Misuse) {
            EXPECT_EQ(got.error, c.error);
            continue;
        }
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.window, c.window);
        EXPECT_EQ(got.dataDir, c.dataDir);
        // All Verify rows use the same file name, so it is written here instead of taking a column
        // in every row.
        if (c.action == Action::Verify) {
            EXPECT_EQ(got.verifyFile, "last.vrp");
        }
    }
}

// The URL is kept exactly as typed, with its capitals and trailing slash. A bad one is refused
// while the arguments are parsed, so the mistake shows before any game is played.
TEST(CommandLine, AScoresServiceIsAnHttpUrlCheckedBeforeTheGameStarts) {
    struct Share {
        std::vector<std::string_view> args;
        std::optional<std::string> url; // what is kept, where it is taken
        std::string error;
    };
    // The start shared by the messages that quote a rejected URL. It is a std::string so that the
    // rows can append to it with +.
    const std::string bad = "option '--share-scores': ";
    const Share cases[] = {
        {{}, std::nullopt, ""},
        {{"--share-scores=http://127.0.0.1:8080"}, "http://127.0.0.1:8080", ""},
        {{"--share-scores", "http://scores.example:80/"}, "http://scores.example:80/", ""},
        {{"--share-scores=HTTPS://[::1]:8443", "--window"}, "HTTPS://[::1]:8443", ""},
        {{"--share-scores"}, std::nullopt, "option '--share-scores' needs a URL, http://HOST[:PORT]"},
        {{"--share-scores="}, std::nullopt,
         "option '--share-scores' needs a URL, http://HOST[:PORT]"},
        {{"--share-scores=http://a", "--share-scores=http://b"}, std::nullopt,
         "option '--share-scores' takes one URL"},
        {{"--share-scores=ftp://a"}, std::nullopt,
         bad + "'ftp://a' is not http://HOST[:PORT] or https://HOST[:PORT]"},
        {{"--share-scores=localhost:8080"}, std::nullopt,
         bad + "'localhost:8080' is not http://HOST[:PORT] or https://HOST[:PORT]"},
        {{"--share-scores=http://a:0"}, std::nullopt,
         bad + "'http://a:0' has a port out of 1 to 65535"},
        {{"--share-scores=http://a/api"}, std::nullopt,
         bad + "'http://a/api' has a path, a query or a fragment; give only http://HOST[:PORT]"},
        // What a terminal would act on is shown, not sent to it.
        {{"--share-scores=http://\x1b[2J"}, std::nullopt,
         bad + "'http://\\x1b[2J' has no host name or address this game can use"},
        // A replay played back is no game to share.
        {{"--share-scores=http://a", "--verify=last.vrp"}, std::nullopt,
         "options '--share-scores' and '--verify' do not go together"},
        {{"--replay=last.vrp", "--share-scores=http://a"}, std::nullopt,
         "options '--share-scores' and '--replay' do not go together"},
    };
    for (const Share& c : cases) {
        std::string shown = "vindle4";
        // The inner += returns the string itself, so the parentheses let the space and then the
        // argument be added in one statement.
        for (std::string_view a : c.args) (shown += ' ') += a;
        SCOPED_TRACE(shown);
        const cli::CommandLine got = cli::parse(c.args);
        EXPECT_EQ(got.error, c.error);
        // A row has no action of its own: an empty error means Run, and any message means Misuse.
        EXPECT_EQ(got.action, c.error.empty() ? Action::Run : Action::Misuse);
        // After an error the URL must be unset, even when a valid one was read first, as with two
        // URLs or a URL together with --verify.
        EXPECT_EQ(got.shareScores, c.url);
    }
}

// The two scale options exclude each other in either order, but repeating one of them is harmless.
// Without either, the scale is Sharp.
TEST(CommandLine, TheScaleIsSharpUnlessAnOptionNamesWholeNumbersOrNone) {
    struct ScaleCase {
        std::vector<std::string_view> args;
        cli::Scale scale;
        std::string error; // the options refused
    };
    const ScaleCase cases[] = {
        {{}, cli::Scale::Sharp, ""},
        {{"--window"}, cli::Scale::Sharp, ""},
        {{"--integer-scale"}, cli::Scale::Integer, ""},
        {{"--no-scale", "--window"}, cli::Scale::None, ""},
        // Said twice is said once; the two together contradict each other.
        {{"--no-scale", "--no-scale"}, cli::Scale::None, ""},
        {{"--integer-scale", "--no-scale"},
         cli::Scale::Sharp,
         "options '--integer-scale' and '--no-scale' exclude each other"},
        {{"--no-scale", "--integer-scale"},
         cli::Scale::Sharp,
         "options '--integer-scale' and '--no-scale' exclude each other"},
        {{"--no-scale=1"}, cli::Scale::Sharp, "option '--no-scale' takes no argument"},
        {{"--integer-scale=2"}, cli::Scale::Sharp, "option '--integer-scale' takes no argument"},
        {{"--integer"}, cli::Scale::Sharp, "unrecognized option '--integer'"},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.args.size() << " arguments, first "
                                        << (c.args.empty() ? "none" : c.args[0]));
        const cli::CommandLine got = cli::parse(c.args);
        // A refused row ends here, so the Sharp in its scale column is only a filler and is never
        // compared.
        if (!c.error.empty()) {
            EXPECT_EQ(got.action, Action::Misuse);
            EXPECT_EQ(got.error, c.error);
            continue;
        }
        EXPECT_EQ(got.action, Action::Run);
        EXPECT_EQ(got.scale, c.scale);
    }
}

TEST(CommandLine, ArgvSkipsTheProgramName) {
    // The array is laid out as main receives it, with the count 3 leaving out the closing null
    // pointer.
    const char* argv[] = {"--window", "--data-dir", "scores", nullptr};
    const cli::CommandLine c = cli::parse(3, argv);
    // argv[0] is the program's name: "--window" there is not an option.
    EXPECT_FALSE(c.window);
    // The option and its folder are two separate elements, so this also shows that reading starts
    // at argv[1] and goes on to the last one.
    EXPECT_EQ(c.dataDir, "scores");
}

// Help and version were asked for, so they succeed with 0. Misuse gives 2, which lets a script
// tell a wrong command line from a successful run.
TEST(CommandLine, OnlyMisuseEndsWithAFailingStatus) {
    EXPECT_EQ(cli::exitStatus(Action::Help), 0);
    EXPECT_EQ(cli::exitStatus(Action::Version), 0);
    EXPECT_EQ(cli::exitStatus(Action::Misuse), 2);
}

TEST(CommandLine, UsageNamesEveryOptionAndVersionNamesTheRelease) {
    const std::string u = cli::usage();
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(u.rfind("Usage: vindle4 [OPTION]...\n", 0), 0u) << u;
    // Each option must stand after two spaces and before one, as in an indented list. Being
    // mentioned inside a sentence or as part of a longer option is not enough.
    for (const char* option :
         {"--window", "--integer-scale", "--no-scale", "--data-dir=DIR", "--verify=FILE",
          "--share-scores=URL", "--help", "--version"})
        EXPECT_NE(u.find(std::string("  ") + option + " "), std::string::npos) << option;
    EXPECT_EQ(u.back(), '\n');
    // VINDLE_VERSION must be a macro that expands to a string literal, since it is joined with its
    // neighbours at compile time.
    EXPECT_EQ(cli::version(), "vindle4 (Vindle 4) " VINDLE_VERSION "\n");
}

// Repeats a whole string. The std::string constructor that takes a count repeats a single char,
// which cannot hold a letter of two UTF-8 bytes. A count of 0 gives an empty string.
std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// An echoed argument is limited to sixty characters, with "..." added only when something was left
// out. Control characters and bytes that are not valid UTF-8 appear as \x and two hex digits, so a
// terminal prints them instead of acting on them.
TEST(CommandLine, AnArgumentIsEchoedCutShortWithItsControlsEscaped) {
    const std::string sixty(60, 'a');
    struct Echo {
        const char* what;
        std::string arg, shown;
    };
    // The limit counts characters of the input, not bytes or the escapes written for them. Forty
    // letters and twenty two-byte ones make sixty characters in 80 bytes. Likewise 59 letters and
    // one line end are sixty, although the line end is shown as four characters, and the second
    // line end is cut.
    const Echo cases[] = {
        {"a plain one whole", "--bogus", "--bogus"},
        {"sixty characters whole", sixty, sixty},
        {"a longer one cut after sixty", sixty + "b", sixty + "..."},
        {"a huge one cut too", std::string(100000, 'x'), std::string(60, 'x') + "..."},
        {"line ends, tabs and escapes as hex", "a\nb\tc\x1b[2Jd\x7f",
         "a\\x0ab\\x09c\\x1b[2Jd\\x7f"},
        {"a zero byte", std::string("a\0b", 3), "a\\x00b"},
        {"letters of other scripts whole, each one character", "\u00e5\u00e4\u00f6\u65e5\U0001F40D",
         "\u00e5\u00e4\u00f6\u65e5\U0001F40D"},
        {"the C1 controls a terminal acts on", "a\u009bb\u0085", "a\\xc2\\x9bb\\xc2\\x85"},
        {"bytes that are no UTF-8", "a\xff\xc3(\xe2\x82", "a\\xff\\xc3(\\xe2\\x82"},
        {"an overlong sequence and a surrogate", "\xc0\xaf\xed\xa0\x80",
         "\\xc0\\xaf\\xed\\xa0\\x80"},
        {"cut by characters, not bytes", std::string(40, 'a') + times("\u00e5", 30),
         std::string(40, 'a') + times("\u00e5", 20) + "..."},
        {"an escaped byte counts as one", std::string(59, 'a') + "\n\n",
         std::string(59, 'a') + "\\x0a..."},
    };
    for (const Echo& c : cases) {
        SCOPED_TRACE(c.what);
        // Both strings may hold a zero byte, and std::string compares by length, so nothing after
        // that byte is overlooked.
        EXPECT_EQ(cli::shown(c.arg), c.shown);
    }
    // The misuse lines echo through it.
    const std::string huge(5000, 'z');
    // Without a leading dash the argument is not an option at all, so it falls under "unexpected
    // argument", cut after sixty of its 5000 characters.
    EXPECT_EQ(cli::parse({huge}).error, "unexpected argument '" + std::string(60, 'z') + "...'");
    EXPECT_EQ(cli::parse({"--\x1b]0;owned\x07"}).error,
              "unrecognized option '--\\x1b]0;owned\\x07'");
    EXPECT_EQ(cli::parse({"-\n"}).error, "invalid option '-\\x0a'");
    // The beginning "--help" does not make it a match; the whole name has to agree. Its 6
    // characters and 54 of the z's fill the sixty, so the "=1" is no longer seen.
    EXPECT_EQ(cli::parse({"--help" + huge + "=1"}).error,
              "unrecognized option '--help" + std::string(54, 'z') + "...'");
    // The carriage return belongs to the name, so this is not --window with a value. The whole
    // argument is echoed, including the part after the equals sign.
    EXPECT_EQ(cli::parse({"--window\r=1"}).error, "unrecognized option '--window\\x0d=1'");
}

TEST(CommandLine, ADataDirThatIsNoFolderIsNamedWithWhy) {
    namespace fs = std::filesystem;
    // The process number keeps test programs that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("vindle-cli-" + std::to_string(::getpid()));
    // A run that was cut short may have left this folder behind, and creating a link that already
    // exists would throw.
    fs::remove_all(dir);
    fs::create_directories(dir / "scores");
    { std::ofstream(dir / "file") << "not a folder"; }
    // A relative link target is resolved from the folder that holds the link, so this one leads to
    // the scores folder created above.
    fs::create_symlink("scores", dir / "link");
    fs::create_symlink("nowhere", dir / "dangling");
    // The link points to itself, so following it can never end and the system reports ELOOP.
    fs::create_symlink("loop", dir / "loop");
    struct Folder {
        std::string name, why; // why empty: the folder is fine
    };
    // Links are followed, so a link to a folder is as good as the folder, and one leading nowhere
    // counts as missing. A path below a plain file is also reported as missing. For the loop the
    // system's own text is expected, taken from strerror because its wording differs between
    // platforms.
    const Folder cases[] = {
        {"scores", ""},
        {"link", ""},
        {"missing", "no such folder"},
        {"missing/below", "no such folder"},
        {"file", "not a folder"},
        {"file/below", "no such folder"},
        {"dangling", "no such folder"},
        {"loop", std::strerror(ELOOP)},
    };
    for (const Folder& c : cases) {
        const std::string path = (dir / c.name).string();
        SCOPED_TRACE(path);
        // An empty result means the folder can be used; otherwise the message names the path first
        // and then the reason.
        EXPECT_EQ(cli::dataDirProblem(path),
                  c.why.empty() ? "" : "cannot keep the high scores in '" + path + "': " + c.why);
    }
    // The folder is echoed as any argument is.
    EXPECT_EQ(cli::dataDirProblem(std::string(200, 'q') + "\n"),
              "cannot keep the high scores in '" + std::string(60, 'q') + "...': no such folder");
    // Removes the links themselves and does not follow them, so the looping one causes no trouble
    // here.
    fs::remove_all(dir);
}

} // namespace
