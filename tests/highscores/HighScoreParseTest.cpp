/*
 * Pins the text form of the high score table in both directions: the exact bytes
 * formatHighScoreFile gives, and the table and message parseHighScoreFile gives back. The format
 * tests build a table in memory and compare bytes, while the parse tests mostly take the known
 * default bytes, swap one piece, and expect either a changed table or the default table with a
 * message. All of it works on strings in memory; the file name handed to the parser shows up as
 * the prefix of its messages.
 */
#include "game/highscores/HighScoreFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scores {
namespace {

// The ten scores come first, then ten list lines in the same order. A list line is the score
// padded to five columns, a p, three blanks and the name, which is empty here. Spelled out by hand
// so that a change in the formatter cannot change the expectation with it.
const std::string kDefaultFileBytes =
    "11\r\n10\r\n9\r\n8\r\n7\r\n6\r\n5\r\n4\r\n3\r\n2\r\n"
    "11   p   \r\n10   p   \r\n9    p   \r\n8    p   \r\n7    p   \r\n"
    "6    p   \r\n5    p   \r\n4    p   \r\n3    p   \r\n2    p   \r\n";

// Scores of six or more digits use up the padding, so the p follows at once. The names hold what a
// trimming reader would spoil: outer blanks, a tab, a CR inside and a CR at the very end, which is
// written as CR CR LF and must lose just one CR on reading.
HighScoreTable namedTable() {
    return HighScoreTable{
        {2147483647, 100000, 4711, 150, 42, 10, 7, 0, -1, -2147483648},
        {"2147483647p   Max", "100000p   far right", "4711 p   Anna Berg", "150  p   abc",
         "42   p     lead", "10   p   trail  ", "7    p   ",
         "0    p   \u00E5\u00E4\u00F6 tab\there", "-1    p   cr\rinside",
         "-2147483648    p   ends in cr\r"},
    };
}

TEST(HighScoreFormat, DefaultTableBytes) {
    EXPECT_EQ(formatHighScoreFile(defaultHighScoreTable()), kDefaultFileBytes);
}

TEST(HighScoreFormat, NegativeScoresGetALeadingMinusAndNothingElse) {
    HighScoreTable table = defaultHighScoreTable();
    // The smallest 32-bit value has no positive counterpart in 32 bits, so a formatter that flips
    // the sign before printing would overflow on it.
    table.scores = {5, 0, -1, -42, -2147483648, 0, 0, 0, 0, 0};
    const std::string expected = "5\r\n0\r\n-1\r\n-42\r\n-2147483648\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    EXPECT_EQ(formatHighScoreFile(table).substr(0, expected.size()), expected);
}

TEST(HighScoreFormat, RoundTripKeepsSpacesAndOddBytesInNames) {
    const HighScoreTable table = namedTable();
    const HighScoreLoad load = parseHighScoreFile(formatHighScoreFile(table), kHighScoreFileName);
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.table, table);
}

TEST(HighScoreFormat, NamesAreWrittenInTheCodePage) {
    HighScoreTable table = defaultHighScoreTable();
    table.lines[0] = "11   p   \u00C5sa";
    table.lines[1] = "10   p   M\u00FCller";
    table.lines[2] = "9    p   \u20AC \u0152uvre";
    // What the name field never takes still cannot break the file's lines.
    table.lines[3] = "8    p   \u0416\U0001F600";
    const std::string bytes = formatHighScoreFile(table);
    // Each character the code page lacks turns into one question mark, not one per byte: the last
    // name is two characters, six bytes in UTF-8, and comes out as two marks. A hex escape
    // swallows every hex digit after it, so the letter behind one must not be a to f.
    const std::string expected =
        "11   p   \xC5sa\r\n10   p   M\xFCller\r\n9    p   \x80 \x8Cuvre\r\n8    p   ??\r\n";
    // The padded "11   p" first occurs in the list half, so searching for it skips the score
    // lines.
    EXPECT_EQ(bytes.substr(bytes.find("11   p")).substr(0, expected.size()), expected);
}

// One input with its full result. A case with a message expects the untouched default table, so no
// half-read scores may leak out.
struct ParseCase {
    const char* what;
    std::string bytes;
    HighScoreTable expected;
    std::string error;
};

// Drops every CR, not just those before an LF, so it suits only input whose names hold none.
std::string lfOnly(std::string bytes) {
    std::string out;
    for (const char c : bytes) {
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

// Leaves the list lines at their defaults. A first score of 12 beside the line "11   p   " is
// accepted, which shows that the parser does not compare the two halves.
HighScoreTable defaultWithScores(std::array<std::int32_t, 10> scores) {
    HighScoreTable table = defaultHighScoreTable();
    table.scores = scores;
    return table;
}

// The default file with its first score line replaced.
std::string withFirstScoreLine(const std::string& line) {
    // The kept part starts at the first LF, without the CR before it, so the new line ends in a
    // bare LF: "-" gives "-\n10\r\n9\r\n" and so on.
    return line + kDefaultFileBytes.substr(kDefaultFileBytes.find('\n'));
}

TEST(HighScoreParse, SpellingsAndLineEnds) {
    const HighScoreTable def = defaultHighScoreTable();
    const std::string e1 = "Vindle4.qwe, line 1: ";
    const std::string scoreHalf = kDefaultFileBytes.substr(0, kDefaultFileBytes.find("11   p"));
    const std::string listHalf = kDefaultFileBytes.substr(scoreHalf.size());
    const std::string afterFirstListLine = listHalf.substr(listHalf.find('\n') + 1);
    // Cutting two bytes removes the last CR LF, cutting one leaves a lone CR that must not become
    // part of the last name. For the bare CR case, 8 is the length of the first two score lines,
    // four bytes each. A number out of range gets the extra remark only if the whole line is a
    // number; with junk behind it the plain message wins.
    const std::vector<ParseCase> cases = {
        {"bare LF line ends", lfOnly(kDefaultFileBytes), def, ""},
        {"CR LF and LF mixed", "11\n10\r\n9\n8\r\n7\n6\n5\n4\n3\n2\r\n" + listHalf, def, ""},
        {"no line end after the last line",
         kDefaultFileBytes.substr(0, kDefaultFileBytes.size() - 2), def, ""},
        {"a CR right at the end of the file is a cut line end",
         kDefaultFileBytes.substr(0, kDefaultFileBytes.size() - 1), def, ""},
        {"spaces and tabs around a score", withFirstScoreLine(" \t 12 \t"),
         defaultWithScores({12, 10, 9, 8, 7, 6, 5, 4, 3, 2}), ""},
        {"leading zeros", withFirstScoreLine("0012"),
         defaultWithScores({12, 10, 9, 8, 7, 6, 5, 4, 3, 2}), ""},
        {"minus zero", withFirstScoreLine("-0"), defaultWithScores({0, 10, 9, 8, 7, 6, 5, 4, 3, 2}),
         ""},
        {"largest 32-bit score", withFirstScoreLine("2147483647"),
         defaultWithScores({2147483647, 10, 9, 8, 7, 6, 5, 4, 3, 2}), ""},
        {"smallest 32-bit score", withFirstScoreLine("-2147483648"),
         defaultWithScores({-2147483648, 10, 9, 8, 7, 6, 5, 4, 3, 2}), ""},
        {"a plus sign", withFirstScoreLine("+12"), def,
         e1 + "\"+12\" is not a valid integer value"},
        {"hexadecimal", withFirstScoreLine("0x1F"), def,
         e1 + "\"0x1F\" is not a valid integer value"},
        {"exponent", withFirstScoreLine("1e3"), def, e1 + "\"1e3\" is not a valid integer value"},
        {"a fraction", withFirstScoreLine("12.5"), def,
         e1 + "\"12.5\" is not a valid integer value"},
        {"two numbers", withFirstScoreLine("1 2"), def,
         e1 + "\"1 2\" is not a valid integer value"},
        {"an empty score line", withFirstScoreLine(""), def,
         e1 + "\"\" is not a valid integer value"},
        {"only blanks", withFirstScoreLine(" \t "), def,
         e1 + "\" \\x09 \" is not a valid integer value"},
        {"a lone minus", withFirstScoreLine("-"), def, e1 + "\"-\" is not a valid integer value"},
        {"a bare CR is no line end", "11\r10\r\n" + kDefaultFileBytes.substr(8), def,
         e1 + "\"11\\x0D10\" is not a valid integer value"},
        {"one past the largest", withFirstScoreLine("2147483648"), def,
         e1 + "\"2147483648\" is not a valid integer value (out of the 32-bit range)"},
        {"one past the smallest", withFirstScoreLine("-2147483649"), def,
         e1 + "\"-2147483649\" is not a valid integer value (out of the 32-bit range)"},
        {"far too many digits", withFirstScoreLine("123456789012345678901234567890"), def,
         e1 + "\"123456789012345678901234567890\" is not a valid integer value (out of the 32-bit "
              "range)"},
        {"too many digits then junk", withFirstScoreLine("99999999999x"), def,
         e1 + "\"99999999999x\" is not a valid integer value"},
        {"a CR inside a list line stays text", scoreHalf + "a\rb\r\n" + afterFirstListLine,
         [] {
             HighScoreTable t = defaultHighScoreTable();
             t.lines[0] = "a\rb";
             return t;
         }(),
         ""},
    };
    for (const auto& c : cases) {
        const HighScoreLoad load = parseHighScoreFile(c.bytes, kHighScoreFileName);
        EXPECT_EQ(load.error, c.error) << c.what;
        EXPECT_EQ(load.table, c.expected) << c.what;
    }
}

TEST(HighScoreParse, MessagesNameTheFileGivenAndQuoteLinesSafely) {
    const HighScoreLoad junk = parseHighScoreFile(std::string("7\n\"q\\\x01\xFF\n"), "scores.txt");
    EXPECT_EQ(junk.error,
              "scores.txt, line 2: \"\\\"q\\\\\\x01\\xFF\" is not a valid integer value");

    // A huge line is cut short in the message.
    const HighScoreLoad huge = parseHighScoreFile(std::string(100000, 'x'), kHighScoreFileName);
    // Forty bytes are quoted and the dots stand outside the closing quote, which tells a cut line
    // from one that itself ends in dots.
    EXPECT_EQ(huge.error, "Vindle4.qwe, line 1: \"" + std::string(40, 'x') +
                              "\"... is not a valid integer value");
    EXPECT_EQ(huge.table, defaultHighScoreTable());
}

} // namespace
} // namespace scores
