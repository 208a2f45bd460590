/*
 * Puts exact bytes, or something that is no plain file, under the high-score name in a fresh
 * folder, loads it, and checks the error text, the table and the name to keep the old file under.
 * The same sample table exists as file lines and as a HighScoreTable, and cases alter one or both.
 * A reported error goes with the default table and a name to keep; a file that loads gives neither
 * an error nor such a name.
 */
#include "game/highscores/HighScoreFile.h"
#include "tests/highscores/OrdinaryUser.h"
#include "tests/highscores/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace scores {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::writeBytes;

// The last line gets a line end too, so the case without one writes its bytes out by hand.
std::string linesOf(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += end;
    }
    return bytes;
}

// The first ten lines of a file; they must agree with the numbers in namedTable.
const std::vector<std::string> kNamedScores = {"50", "40", "30", "20", "15",
                                               "12", "9",  "6",  "3",  "1"};
// An empty name and names with leading or trailing blanks are included, so a loader that trimmed
// the lines would fail the comparison.
const std::vector<std::string> kNamedLines = {
    "50   p   Anna Berg", "40   p   ",  "30   p     lead", "20   p   trail  ", "15   p   e",
    "12   p   f",         "9    p   g", "6    p   h",      "3    p   i",       "1    p   j"};

// The first list is taken by value, so appending leaves the shared constants unchanged.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What a file of kNamedScores followed by kNamedLines must load as, blanks included.
HighScoreTable namedTable() {
    HighScoreTable table;
    table.scores = {50, 40, 30, 20, 15, 12, 9, 6, 3, 1};
    for (std::size_t i = 0; i < 10; ++i) {
        table.lines[i] = kNamedLines[i];
    }
    return table;
}

// The error also settles keepAs: an empty one means the file was taken whole and needs no keeping.
struct LoadCase {
    const char* what;
    std::string bytes;
    HighScoreTable expected;
    std::string error;
};

TEST(HighScoreLoad, MissingFileGivesTheDefaultTableSilently) {
    TempDir dir;
    const HighScoreLoad load = loadHighScores(dir.path());
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.table, defaultHighScoreTable());
}

TEST(HighScoreLoad, BadFiles) {
    const HighScoreTable named = namedTable();
    // A file may end anywhere after the ten scores without an error. With three list lines
    // present, entries 3 to 9 stay empty.
    HighScoreTable shortList = named;
    for (std::size_t i = 3; i < 10; ++i) {
        shortList.lines[i].clear();
    }
    HighScoreTable noList = named;
    for (auto& line : noList.lines) {
        line.clear();
    }
    // Scores are neither sorted nor refused for their order, so the table must hold them exactly
    // as the file does.
    HighScoreTable outOfOrder = named;
    outOfOrder.scores = {1, 3, 50, 6, 9, 40, 12, 15, 30, 20};
    const std::string ends = " is not a valid integer value (the file ends here)";

    // 4294967296 is 2 to the 32nd, one more than even an unsigned 32-bit number holds. The binary
    // cases give their lengths, 20 and 6, because a zero byte would otherwise end the string. An
    // octal escape takes at most three digits, so "\0002" is a zero byte followed by the digit 2.
    const std::vector<LoadCase> cases = {
        {"an empty file", "", defaultHighScoreTable(), "Vindle4.qwe, line 1: \"\"" + ends},
        {"letters in a score line",
         linesOf(concat({"50", "40", "30", "abc", "15", "12", "9", "6", "3", "1"}, kNamedLines)),
         defaultHighScoreTable(), "Vindle4.qwe, line 4: \"abc\" is not a valid integer value"},
        {"a score too large for 32 bits",
         linesOf(
             concat({"50", "4294967296", "30", "20", "15", "12", "9", "6", "3", "1"}, kNamedLines)),
         defaultHighScoreTable(),
         "Vindle4.qwe, line 2: \"4294967296\" is not a valid integer value (out of the 32-bit "
         "range)"},
        {"bare LF line ends", linesOf(concat(kNamedScores, kNamedLines), "\n"), named, ""},
        {"ends within the scores", linesOf({"50", "40", "30"}), defaultHighScoreTable(),
         "Vindle4.qwe, line 4: \"\"" + ends},
        {"ends within the scores without a last line end", "50\r\n40\r\n30",
         defaultHighScoreTable(), "Vindle4.qwe, line 4: \"\"" + ends},
        {"ends within the list lines",
         linesOf(concat(kNamedScores, {kNamedLines[0], kNamedLines[1], kNamedLines[2]})), shortList,
         ""},
        {"ends right after the scores", linesOf(kNamedScores), noList, ""},
        {"30 lines: the last ten are ignored",
         linesOf(concat(concat(kNamedScores, kNamedLines),
                        {"junk", "99", "", "x", "y", "z", "1", "2", "3", "4"})),
         named, ""},
        {"scores out of order are taken as they stand",
         linesOf(concat({"1", "3", "50", "6", "9", "40", "12", "15", "30", "20"}, kNamedLines)),
         outOfOrder, ""},
        {"a binary file", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20),
         defaultHighScoreTable(), "Vindle4.qwe, line 1: \"\\x89PNG\" is not a valid integer value"},
        {"a binary file with zero bytes in the first line", std::string("1\0002\n3\n", 6),
         defaultHighScoreTable(), "Vindle4.qwe, line 1: \"1\\x002\" is not a valid integer value"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeBytes(dir / kHighScoreFileName, c.bytes);
        const HighScoreLoad load = loadHighScores(dir.path());
        EXPECT_EQ(load.error, c.error) << c.what;
        EXPECT_EQ(load.table, c.expected) << c.what;
        // A file that was not taken whole is to be kept before it is replaced.
        EXPECT_EQ(load.keepAs, c.error.empty() ? "" : "Vindle4.qwe.bak") << c.what;
    }
}

TEST(HighScoreLoad, ALongBinaryFileIsReportedOnItsFirstLine) {
    // Deterministic junk with every byte value, and no line end for 64 KiB.
    std::string junk;
    // The fixed start value and the unsigned arithmetic, which wraps at 32 bits, give the same
    // bytes on every run.
    std::uint32_t state = 12345;
    // 65536 bytes is exactly the size limit, so the file is turned down for its content and not
    // for its length.
    while (junk.size() < 65536) {
        state = state * 1664525u + 1013904223u;
        const char c = static_cast<char>(state >> 24);
        junk += c == '\n' ? 'x' : c;
    }
    TempDir dir;
    writeBytes(dir / kHighScoreFileName, junk);
    const HighScoreLoad load = loadHighScores(dir.path());
    EXPECT_EQ(load.table, defaultHighScoreTable());
    // rfind from position 0 can match only at the start, so this tests the beginning of the
    // message.
    EXPECT_EQ(load.error.rfind("Vindle4.qwe, line 1: \"", 0), 0u) << load.error;
    // The message must shorten the line it quotes, which here is far longer than 300 bytes.
    EXPECT_LT(load.error.size(), 300u);
}

// Whatever stands under the file's name but cannot be read as a table is reported
// and kept: only a missing file is silent.
TEST(HighScoreLoad, WhatCannotBeReadAsATableIsReportedAndKept) {
    // make receives the path itself and not bytes, since several cases put a folder, pipe or link
    // there.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string error;
    };
    const std::string good = linesOf(concat(kNamedScores, kNamedLines));
    // Opening a pipe without a writer normally blocks, and /dev/zero never ends, so the loader has
    // to notice the file type before reading. The overlong file starts with a valid table, which
    // leaves its length as the only reason to refuse it. Reading /proc/self/mem from offset 0
    // fails with EIO because nothing is mapped there.
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& f) { fs::create_directory(f); },
         "Cannot read Vindle4.qwe: it is not a plain file"},
        {"a pipe with no writer",
         [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "Cannot read Vindle4.qwe: it is not a plain file"},
        {"a link to a device that never ends",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "Cannot read Vindle4.qwe: it is not a plain file"},
        {"a file one byte longer than the limit",
         [&](const fs::path& f) {
             writeBytes(f, good + std::string(kHighScoreFileLimit + 1 - good.size(), 'x'));
         },
         "Cannot read Vindle4.qwe: it is longer than 65536 bytes"},
        // Such files say they are empty and then go on and on.
        {"a file that gives more than its size says",
         [](const fs::path& f) { fs::create_symlink("/proc/self/pagemap", f); },
         "Cannot read Vindle4.qwe: it is longer than 65536 bytes"},
        {"a read that fails", [](const fs::path& f) { fs::create_symlink("/proc/self/mem", f); },
         "Cannot read Vindle4.qwe: " + std::generic_category().message(EIO)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        c.make(dir / kHighScoreFileName);
        const HighScoreLoad load = loadHighScores(dir.path());
        EXPECT_EQ(load.error, c.error) << c.what;
        EXPECT_EQ(load.table, defaultHighScoreTable()) << c.what;
        EXPECT_EQ(load.keepAs, "Vindle4.qwe.bak") << c.what;
    }
}

TEST(HighScoreLoad, AFileOfExactlyTheLimitIsRead) {
    const std::string good = linesOf(concat(kNamedScores, kNamedLines));
    TempDir dir;
    // The padding follows the twentieth line end and so forms a single extra line, which is
    // ignored. One byte more and the file is refused, as in the test above.
    writeBytes(dir / kHighScoreFileName,
               good + std::string(kHighScoreFileLimit - good.size(), 'x'));
    const HighScoreLoad load = loadHighScores(dir.path());
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.table, namedTable());
    EXPECT_EQ(load.keepAs, "");
}

TEST(HighScoreLoad, AFileWithoutReadPermissionIsReportedAndKept) {
    // Permission bits do not stop root from reading, so the body runs through asOrdinaryUser to
    // get EACCES.
    vindle_testing::asOrdinaryUser([] {
        TempDir dir;
        writeBytes(dir / kHighScoreFileName, linesOf(concat(kNamedScores, kNamedLines)));
        // The permissions are taken away only after the bytes are written.
        fs::permissions(dir / kHighScoreFileName, fs::perms::none);
        const HighScoreLoad load = loadHighScores(dir.path());
        EXPECT_EQ(load.error,
                  "Cannot read Vindle4.qwe: " + std::generic_category().message(EACCES));
        EXPECT_EQ(load.table, defaultHighScoreTable());
        EXPECT_EQ(load.keepAs, "Vindle4.qwe.bak");
    });
}

TEST(HighScoreLoad, TheNameToKeepTheFileUnderIsOneNothingHoldsYet) {
    TempDir dir;
    writeBytes(dir / kHighScoreFileName, "junk\r\n");
    writeBytes(dir / "Vindle4.qwe.bak", "an earlier one");
    // This link points to nothing, so a check that follows links would call the name free. It
    // counts as taken, and the next number, 3, is used.
    fs::create_symlink("nowhere", dir / "Vindle4.qwe.bak2");
    EXPECT_EQ(loadHighScores(dir.path()).keepAs, "Vindle4.qwe.bak3");
}

TEST(HighScoreLoad, NamesAreReadFromTheCodePage) {
    std::vector<std::string> lines = kNamedLines;
    // A hex escape runs on for as long as hex digits follow; here the letter s ends it, and in the
    // next line the letter l.
    lines[0] = "50   p   \xC5sa";
    lines[1] = "40   p   M\xFCller";
    // 0x80 and 0x9F are control characters in Latin-1 but the euro sign and a Y with diaeresis in
    // Windows-1252, so this line tells the two apart.
    lines[2] = "30   p   \x80\x9F\xFF";
    TempDir dir;
    writeBytes(dir / kHighScoreFileName, linesOf(concat(kNamedScores, lines)));
    const HighScoreLoad load = loadHighScores(dir.path());
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.table.lines[0], "50   p   \u00C5sa");
    EXPECT_EQ(load.table.lines[1], "40   p   M\u00FCller");
    EXPECT_EQ(load.table.lines[2], "30   p   \u20AC\u0178\u00FF");
}

TEST(HighScoreLoad, OnlyTheNameWithThisCaseIsRead) {
    TempDir dir;
    // Both decoys hold a valid table, so reading either would give the named scores instead of the
    // defaults. The folder must be on a file system that distinguishes case.
    writeBytes(dir / "vindle4.qwe", linesOf(concat(kNamedScores, kNamedLines)));
    writeBytes(dir / kHighScoreTempName, linesOf(concat(kNamedScores, kNamedLines)));
    const HighScoreLoad load = loadHighScores(dir.path());
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.table, defaultHighScoreTable());
}

} // namespace
} // namespace scores
