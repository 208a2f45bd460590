// Telling the user on Windows: where standard error leads to a file, each
// line arrives there whole, in the player's letters; with nowhere to go the
// program goes on.
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using wintest::PlayersFolder;

TEST(WinTellUser, LinesGoWholeToAFileOnStandardError) {
    PlayersFolder folder;
    const fs::path err = folder / "err";
    SECURITY_ATTRIBUTES passOn{sizeof passOn, nullptr, TRUE};
    const HANDLE e = ::CreateFileW(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &passOn,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const int status = wintest::runSelf(
        {L"--tell-child", L"Cannot read C:\\\u00C5sa's spel\\Vindle4.qwe", L"and a second"},
        nullptr, nullptr, e);
    ::CloseHandle(e);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(wintest::readFile(err),
              "Cannot read C:\\\xC3\x85sa's spel\\Vindle4.qwe\r\nand a second\r\n");
}

TEST(WinTellUser, WithNowhereToGoTheProgramGoesOn) {
    const int status = wintest::runSelf({L"--tell-child", L"into nothing"}, nullptr, nullptr,
                                        nullptr);
    EXPECT_EQ(status, 0);
}

} // namespace
