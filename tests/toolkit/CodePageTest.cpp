/*
 * Checks the conversion between UTF-8 and a one-byte code page in both directions, and which
 * single characters the name field accepts. Bytes must survive the trip to text and back without
 * exception, while text may lose characters the page has no byte for. A table pins particular
 * letters as well, since a round trip alone would also pass with two of them swapped.
 */
#include "engine/toolkit/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace tk {
namespace {

TEST(CodePage, EveryByteReadsBackToItself) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(toCodePage(fromCodePage(all)), all);
}

TEST(CodePage, BytesAndTheLettersTheyStandFor) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {'A', "A"},
        {0xC5, "\u00C5"},
        {0xFC, "\u00FC"},
        {0xFF, "\u00FF"},
        {0xA0, "\u00A0"},
        {0x80, "\u20AC"},
        {0x8A, "\u0160"},
        {0x9C, "\u0153"},
        {0x9F, "\u0178"},
        {0x96, "\u2013"},
        {0x99, "\u2122"},
        // Unassigned in the code page: read as the control of the same number.
        {0x81, "\u0081"},
        {0x8D, "\u008D"},
        {0x8F, "\u008F"},
        {0x90, "\u0090"},
        {0x9D, "\u009D"},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(fromCodePage(byte), c.utf8) << int(c.byte);
        EXPECT_EQ(toCodePage(c.utf8), byte) << int(c.byte);
    }
}

TEST(CodePage, WhatItCannotHoldIsWrittenAsAQuestionMark) {
    // The loss is counted by character, not by byte: the two bytes of U+0416 and the four of the
    // emoji give one mark each.
    EXPECT_EQ(toCodePage("a\u0416b\U0001F600c"), "a?b?c");
    // Broken UTF-8: a lone continuation, a cut sequence, an overlong slash.
    EXPECT_EQ(toCodePage("\x80x\xC3"), "?x?");
    EXPECT_EQ(toCodePage("\xC0\xAF"), "??");
}

TEST(CodePage, TheNameFieldTakesPrintableCharactersOfTheCodePageOnly) {
    for (const char* held :
         {"a", " ", "~", "\u00C5", "\u00FC", "\u00FF", "\u00A0", "\u20AC", "\u0178", "\u2026"})
        EXPECT_TRUE(codePageHolds(held)) << held;
    // U+0081 has a byte in the table above and is refused all the same, as a control. The last two
    // fail because exactly one character is asked for.
    for (const char* refused :
         {"\t", "\x7F", "\u0081", "\u0080", "\u0416", "\u4E2D", "\U0001F600", "\xC3", "ab", ""})
        EXPECT_FALSE(codePageHolds(refused)) << refused;
}

} // namespace
} // namespace tk
