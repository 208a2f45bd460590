// Paths as the game's text on Windows: the player's letters both ways,
// whatever the system's code page holds, and a name the system allows but
// UTF-8 cannot spell shown rather than thrown.
#include "engine/platform/PathText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;

TEST(WinPathText, ThePlayersLettersBothWays) {
    const struct {
        const char* text;
        const wchar_t* wide;
    } cases[] = {
        {"plain", L"plain"},
        {"\xC3\x85sa's spel", L"\u00C5sa's spel"},
        // The euro sign is 0x80 in the code page, which the C library's
        // byte-by-byte reading takes for U+0080.
        {"\xE2\x82\xAC 5", L"\u20AC 5"},
        // No code page holds it; the system's names do.
        {"\xE9\x9B\xAA", L"\u96EA"},
        {"\xF0\x9F\x90\x9B", L"\U0001F41B"},
        {"C:\\Users\\\xC3\x85sa\\AppData", L"C:\\Users\\\u00C5sa\\AppData"},
        {"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::pathOf(c.text).native(), c.wide) << c.text;
        EXPECT_EQ(platform::textOf(fs::path(c.wide)), c.text) << c.text;
    }
}

TEST(WinPathText, ALoneHalfOfAPairIsShownAsTheReplacement) {
    const std::wstring name = std::wstring(L"a") + wchar_t(0xD800) + L"b";
    EXPECT_EQ(platform::textOf(fs::path(name)), "a\xEF\xBF\xBD" "b");
}

} // namespace
