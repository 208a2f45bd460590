// The characters of WM_CHAR as the text the game is typed: UTF-16 from the
// system, one character at a time, only those the high-score file's code
// page holds.
#include "backends/win32/input/WinKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tk::win32::TypedText;

namespace {

struct Case {
    const char* name;
    std::u16string units; // the WM_CHAR messages, in order
    std::string typed;    // every text they give, run together
};

std::string typeAll(TypedText& t, const std::u16string& units) {
    std::string out;
    for (char16_t u : units) out += t.unit(u);
    return out;
}

const Case kCases[] = {
    {"letters and digits", u"aZ9", "aZ9"},
    {"space", u" ", " "},
    {"e acute", u"\u00E9", "\xC3\xA9"},
    {"e diaeresis", u"\u00EB", "\xC3\xAB"},
    {"the euro, 0x80 in the code page", u"\u20AC", "\xE2\x82\xAC"},
    {"the OE ligature, 0x8C", u"\u0152", "\xC5\x92"},
    {"sharp s and the micro sign", u"\u00DF\u00B5", "\xC3\x9F\xC2\xB5"},
    // What AltGr types on European layouts.
    {"AltGr's signs", u"@{[]}\\|~", "@{[]}\\|~"},
    {"AltGr's superscript two", u"\u00B2", "\xC2\xB2"},
    // Control characters are keys: Backspace, Tab, Enter, Escape, Ctrl+A,
    // Ctrl+Backspace, a C1 control.
    {"control characters", u"\b\t\r\x1B\x01\x7F\u0081", ""},
    {"letters outside the code page", u"\u0142\u0151\u0416\u4E2D", ""},
    {"outside the code page between ones inside", u"a\u0142b", "ab"},
    {"a pair outside the basic plane", u"\xD83D\xDE00", ""},
    {"a pair, then a letter", u"\xD83D\xDE00x", "x"},
    {"a first half alone, then a letter", u"\xD83Dx", "x"},
    {"a second half alone", u"\xDE00", ""},
    {"two first halves, then a second", u"\xD83D\xD83D\xDE00y", "y"},
};

TEST(TypedText, TheCodePagesCharactersAndNothingElse) {
    for (const Case& c : kCases) {
        TypedText t;
        EXPECT_EQ(typeAll(t, c.units), c.typed) << c.name;
    }
}

TEST(TypedText, EachCharacterComesWholeInOneText) {
    TypedText t;
    EXPECT_EQ(t.unit(u'\u00E9'), "\xC3\xA9");
    EXPECT_EQ(t.unit(0xD83D), "") << "the first half waits for the second";
    EXPECT_EQ(t.unit(0xDE00), "") << "and the pair is not in the code page";
    EXPECT_EQ(t.unit(u'\u20AC'), "\xE2\x82\xAC");
}

} // namespace
