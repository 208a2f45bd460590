// The standard streams of a windowed program: handles a parent gave are
// kept and written to; a program started with none has all three on NUL,
// says so, and writes into nothing without harm.
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

namespace fs = std::filesystem;
using wintest::PlayersFolder;

HANDLE inheritable(const fs::path& file, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES passOn{sizeof passOn, nullptr, TRUE};
    return ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &passOn,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(WinStandardStreams, HandlesTheParentGaveAreKept) {
    PlayersFolder folder;
    const fs::path report = folder / "report", out = folder / "out", err = folder / "err";
    wintest::writeFile(folder / "in", "");
    const HANDLE in = inheritable(folder / "in", GENERIC_READ, OPEN_EXISTING);
    const HANDLE o = inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE e = inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
    const int status = wintest::runSelf({L"--streams-child", report.native()}, in, o, e);
    ::CloseHandle(in);
    ::CloseHandle(o);
    ::CloseHandle(e);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(wintest::readFile(report), "000 ok open open open");
    EXPECT_EQ(wintest::readFile(out), "to out\r\nand on\r\n");
    EXPECT_EQ(wintest::readFile(err), "to err\r\n");
}

// Started from the desktop: no handles, and no console where it came from.
TEST(WinStandardStreams, NoneGivenAndNoConsoleStandOnNul) {
    PlayersFolder folder;
    const fs::path report = folder / "report";
    const int status = wintest::runSelf(
        {L"--parent", L"none", (folder / "screen").native(), L"--streams-child", report.native()},
        nullptr, nullptr, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(wintest::readFile(report), "111 ok open open open");
}

// Started from a console window: standard output and error go to it.
TEST(WinStandardStreams, NoneGivenFromAConsoleWriteOnIt) {
    PlayersFolder folder;
    const fs::path report = folder / "report", screen = folder / "screen";
    const int status = wintest::runSelf(
        {L"--parent", L"console", screen.native(), L"--streams-child", report.native()}, nullptr,
        nullptr, nullptr, CREATE_NEW_CONSOLE);
    // -1: the system made no console for it (Wine without a display). The
    // run that gives Wine a display says it expects one.
    if (status == wintest::kNoSuchParent || status == -1) {
        if (std::getenv("VINDLE_CONSOLE_EXPECTED")) FAIL() << "no console was made";
        GTEST_SKIP() << "no console can be made here";
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(wintest::readFile(report), "100 ok open open open");
    const std::string shown = wintest::readFile(screen).value_or("");
    EXPECT_NE(shown.find("to out\nand on\nto err\n"), std::string::npos) << shown;
}

TEST(WinStandardStreams, OnlyTheMissingOnesStandOnNul) {
    PlayersFolder folder;
    const fs::path report = folder / "report", err = folder / "err";
    const HANDLE e = inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
    const int status = wintest::runSelf(
        {L"--parent", L"none", (folder / "screen").native(), L"--streams-child", report.native()},
        nullptr, nullptr, e);
    ::CloseHandle(e);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(wintest::readFile(report), "110 ok open open open");
    EXPECT_EQ(wintest::readFile(err), "to err\r\n");
}

} // namespace
