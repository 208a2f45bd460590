/*
 * Checks the ten-place high-score table: its default contents, the text of a line, and the
 * entering of new scores. Line text is tested by calling makeListLine directly; entering is tested
 * by running insertHighScore on a copy of a start table, one entry after another, and comparing
 * the result with a table written out by hand. Scores and lines are parallel arrays, so a line has
 * to move together with its score.
 */
#include "game/highscores/HighScoreTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace world {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(HighScoreTable, DefaultTableIsElevenDownToTwoWithEmptyNames) {
    // Written out rather than built with makeListLine, so a change to the line format shows up
    // here as well.
    const HighScoreTable expected{
        {11, 10, 9, 8, 7, 6, 5, 4, 3, 2},
        {"11   p   ", "10   p   ", "9    p   ", "8    p   ", "7    p   ", "6    p   ", "5    p   ",
         "4    p   ", "3    p   ", "2    p   "},
    };
    EXPECT_EQ(defaultHighScoreTable(), expected);
}

struct ListLineCase {
    std::int32_t score;
    std::string name;
    std::string line;
};

// The gap before the p is chosen by the score's value, not its printed width: four spaces below
// 10, three below 100, two below 1000, one below 10000, none from there on. So -10 gets four
// spaces although it takes three characters itself.
TEST(HighScoreTable, ListLineFillDependsOnTheScore) {
    // Pairs such as 9 and 10 or 999 and 1000 stand on both sides of a limit, so a comparison off
    // by one fails.
    const std::vector<ListLineCase> cases = {
        {150, "abc", "150  p   abc"},
        {7, "", "7    p   "},
        {0, "Zed", "0    p   Zed"},
        {9, "a", "9    p   a"},
        {10, "a", "10   p   a"},
        {99, "a", "99   p   a"},
        {100, "a", "100  p   a"},
        {999, "a", "999  p   a"},
        {1000, "a", "1000 p   a"},
        {9999, "a", "9999 p   a"},
        {10000, "a", "10000p   a"},
        {99999, "a", "99999p   a"},
        // Nothing is cut: the "p" simply stands further right.
        {100000, "a", "100000p   a"},
        {kMax, "", "2147483647p   "},
        // Negative scores are "below 10".
        {-1, "neg", "-1    p   neg"},
        {-10, "", "-10    p   "},
        {-99999, "", "-99999    p   "},
        {kMin, "", "-2147483648    p   "},
        // The name is taken exactly: inner, leading and trailing spaces, any bytes.
        {42, "  Anna  Berg  ", "42   p     Anna  Berg  "},
        {42, "\xE5\xE4\xF6\t!", "42   p   \xE5\xE4\xF6\t!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeListLine(c.score, c.name), c.line)
            << "score " << c.score << " name \"" << c.name << '"';
    }
}

TEST(HighScoreTable, PStandsInTheSixthPlaceForScoresUpTo99999) {
    // With 55, two digits and three spaces come before the p, which puts it at index 5.
    for (const std::int32_t score : {0, 5, 10, 55, 100, 555, 1000, 5555, 10000, 55555, 99999}) {
        EXPECT_EQ(makeListLine(score, "name").find('p'), 5u) << score;
    }
    EXPECT_EQ(makeListLine(100000, "name").find('p'), 6u);
}

struct Entry {
    std::int32_t score;
    std::string name;
};

struct InsertCase {
    const char* what;
    // The lines need not match the scores: markers such as "a" or "r7" show where each old line
    // ends up, since old lines move unchanged.
    HighScoreTable start;
    std::vector<Entry> entries; // entered one after the other
    HighScoreTable expected;
};

// A braced list shorter than ten would still compile and leave zeros or empty strings at the end,
// so each case must give all ten.
HighScoreTable tableOf(std::array<std::int32_t, 10> scores, std::array<std::string, 10> lines) {
    return HighScoreTable{scores, std::move(lines)};
}

// The results follow one rule: the new entry overwrites the tenth place, then a single pass from
// the bottom up swaps neighbours where the lower score is strictly greater. A 10 entered into the
// default table replaces the 2, climbs past 3 to 9 and stops under the older 10.
TEST(HighScoreTable, InsertHighScore) {
    const HighScoreTable def = defaultHighScoreTable();
    // Entering 0 into 1 to 9 followed by 0 leaves the new entry last; the same pass then lifts the
    // 9 over 8 down to 1, giving 9, 1 to 8, 0. With the two extremes, kMin takes the tenth place
    // and kMax then overwrites it, so kMin is missing from the expected table.
    const std::vector<InsertCase> cases = {
        {
            "one point above the tenth enters, below the equal ninth",
            def,
            {{3, "ann"}},
            tableOf({11, 10, 9, 8, 7, 6, 5, 4, 3, 3},
                    {"11   p   ", "10   p   ", "9    p   ", "8    p   ", "7    p   ", "6    p   ",
                     "5    p   ", "4    p   ", "3    p   ", "3    p   ann"}),
        },
        {
            "20 goes to rank 1 and drops the 2",
            def,
            {{20, "bob"}},
            tableOf({20, 11, 10, 9, 8, 7, 6, 5, 4, 3},
                    {"20   p   bob", "11   p   ", "10   p   ", "9    p   ", "8    p   ",
                     "7    p   ", "6    p   ", "5    p   ", "4    p   ", "3    p   "}),
        },
        {
            "10 enters at rank 3, below 11 and the older 10, and drops the 2",
            def,
            {{10, "cid"}},
            tableOf({11, 10, 10, 9, 8, 7, 6, 5, 4, 3},
                    {"11   p   ", "10   p   ", "10   p   cid", "9    p   ", "8    p   ",
                     "7    p   ", "6    p   ", "5    p   ", "4    p   ", "3    p   "}),
        },
        {
            "equal scores rank in the order entered, older higher",
            def,
            {{5, "first"}, {5, "second"}},
            tableOf({11, 10, 9, 8, 7, 6, 5, 5, 5, 4},
                    {"11   p   ", "10   p   ", "9    p   ", "8    p   ", "7    p   ", "6    p   ",
                     "5    p   ", "5    p   first", "5    p   second", "4    p   "}),
        },
        {
            "an empty name gives a line ending in p and three spaces",
            def,
            {{50, ""}},
            tableOf({50, 11, 10, 9, 8, 7, 6, 5, 4, 3},
                    {"50   p   ", "11   p   ", "10   p   ", "9    p   ", "8    p   ", "7    p   ",
                     "6    p   ", "5    p   ", "4    p   ", "3    p   "}),
        },
        {
            "100000 keeps its p further right",
            def,
            {{100000, "max"}},
            tableOf({100000, 11, 10, 9, 8, 7, 6, 5, 4, 3},
                    {"100000p   max", "11   p   ", "10   p   ", "9    p   ", "8    p   ",
                     "7    p   ", "6    p   ", "5    p   ", "4    p   ", "3    p   "}),
        },
        {
            "an ascending table gets one pass: the new entry climbs to the top, the rest stays",
            tableOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                    {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}),
            {{100, "new"}},
            tableOf({100, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                    {"100  p   new", "a", "b", "c", "d", "e", "f", "g", "h", "i"}),
        },
        {
            "the one pass also carries an old entry up, and no further pass follows",
            tableOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
                    {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}),
            {{0, "z"}},
            tableOf({9, 1, 2, 3, 4, 5, 6, 7, 8, 0},
                    {"i", "a", "b", "c", "d", "e", "f", "g", "h", "0    p   z"}),
        },
        {
            "negative scores compare as numbers",
            tableOf({10, 5, 0, -1, -2, -3, -4, -5, -6, -7},
                    {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10"}),
            {{-3, "neg"}},
            tableOf({10, 5, 0, -1, -2, -3, -3, -4, -5, -6},
                    {"r1", "r2", "r3", "r4", "r5", "r6", "-3    p   neg", "r7", "r8", "r9"}),
        },
        {
            "a score below the tenth still takes its place",
            def,
            {{-10, "low"}},
            tableOf({11, 10, 9, 8, 7, 6, 5, 4, 3, -10},
                    {"11   p   ", "10   p   ", "9    p   ", "8    p   ", "7    p   ", "6    p   ",
                     "5    p   ", "4    p   ", "3    p   ", "-10    p   low"}),
        },
        {
            "the extremes of 32 bits",
            def,
            {{kMin, "min"}, {kMax, "max"}},
            tableOf({kMax, 11, 10, 9, 8, 7, 6, 5, 4, 3},
                    {"2147483647p   max", "11   p   ", "10   p   ", "9    p   ", "8    p   ",
                     "7    p   ", "6    p   ", "5    p   ", "4    p   ", "3    p   "}),
        },
    };
    for (const auto& c : cases) {
        HighScoreTable table = c.start;
        // Order matters: a later entry overwrites whatever the earlier ones left in tenth place.
        for (const auto& entry : c.entries) {
            insertHighScore(table, entry.score, entry.name);
        }
        // Compared apart, so a failure tells whether the scores or the lines differ.
        EXPECT_EQ(table.scores, c.expected.scores) << c.what;
        EXPECT_EQ(table.lines, c.expected.lines) << c.what;
    }
}

} // namespace
} // namespace world
