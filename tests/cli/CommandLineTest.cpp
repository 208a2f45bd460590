#include "apps/desktop/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using cli::Action;

struct Case {
    std::vector<std::string_view> args;
    Action action;
    bool window;
    std::optional<std::string> dataDir;
    std::string error; // with Misuse
};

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
    };
    for (const Case& c : cases) {
        std::string shown = "vindle4";
        for (std::string_view a : c.args) {
            shown += ' ';
            shown += a;
        }
        SCOPED_TRACE(shown);
        const cli::CommandLine got = cli::parse(c.args);
        EXPECT_EQ(got.action, c.action);
        if (c.action == Action::Misuse) {
            EXPECT_EQ(got.error, c.error);
            continue;
        }
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.window, c.window);
        EXPECT_EQ(got.dataDir, c.dataDir);
    }
}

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
    const char* argv[] = {"--window", "--data-dir", "scores", nullptr};
    const cli::CommandLine c = cli::parse(3, argv);
    // argv[0] is the program's name: "--window" there is not an option.
    EXPECT_FALSE(c.window);
    EXPECT_EQ(c.dataDir, "scores");
}

TEST(CommandLine, OnlyMisuseEndsWithAFailingStatus) {
    EXPECT_EQ(cli::exitStatus(Action::Help), 0);
    EXPECT_EQ(cli::exitStatus(Action::Version), 0);
    EXPECT_EQ(cli::exitStatus(Action::Misuse), 2);
}

TEST(CommandLine, UsageNamesEveryOptionAndVersionNamesTheRelease) {
    const std::string u = cli::usage();
    EXPECT_EQ(u.rfind("Usage: vindle4 [OPTION]...\n", 0), 0u) << u;
    for (const char* option :
         {"--window", "--integer-scale", "--no-scale", "--data-dir=DIR", "--help", "--version"})
        EXPECT_NE(u.find(std::string("  ") + option + " "), std::string::npos) << option;
    EXPECT_EQ(u.back(), '\n');
    EXPECT_EQ(cli::version(), "vindle4 (Vindle 4) " VINDLE_VERSION "\n");
}

} // namespace
