// The Windows platform's tests, and the child this program becomes when a
// test runs it again: one that starts its standard streams, tells the user
// a line, or holds a folder's lock.
#include "engine/platform/FolderLock.h"
#include "engine/platform/PathText.h"
#include "engine/platform/StandardStreams.h"
#include "engine/platform/TellUser.h"
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <io.h>

namespace {

std::string utf8(const wchar_t* arg) {
    return platform::textOf(std::filesystem::path(arg));
}

// Starts the streams, reports what it found into the report file, then
// writes a line to each of stdout and stderr.
int streamsChild(const std::filesystem::path& report) {
    const platform::StandardStreams s = platform::makeStandardStreams();
    std::string line;
    for (int fd = 0; fd <= 2; ++fd) line += s.wasClosed[fd] ? '1' : '0';
    line += s.ok ? " ok" : " not-ok";
    for (int fd = 0; fd <= 2; ++fd)
        line += ::_get_osfhandle(fd) != -1 ? " open" : " closed";
    wintest::writeFile(report, line);
    std::printf("to out\n");
    std::cout << "and on\n";
    std::fflush(stdout);
    std::fprintf(stderr, "to err\n");
    return 0;
}

int tellChild(int count, wchar_t** lines) {
    platform::makeStandardStreams();
    for (int i = 0; i < count; ++i) platform::tellUser(utf8(lines[i]));
    return 0;
}

// Holds the folder's lock until the file "let-go" appears in it, saying
// "holding" by a file of that name first.
int lockChild(const std::filesystem::path& folder) {
    const platform::FolderLock lock(folder);
    if (lock.error()) return 3;
    const std::filesystem::path mark = folder / "holding";
    wintest::writeFile(mark, "");
    for (int i = 0; i < 6000 && wintest::attributesOf(folder / "let-go") == INVALID_FILE_ATTRIBUTES;
         ++i)
        ::Sleep(10);
    std::error_code ignored;
    std::filesystem::remove(mark, ignored);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int wargc = 0;
    wchar_t** wargv = ::CommandLineToArgvW(::GetCommandLineW(), &wargc);
    if (wargv && wargc >= 3) {
        const std::wstring mode = wargv[1];
        if (mode == L"--streams-child") return streamsChild(wargv[2]);
        if (mode == L"--tell-child") return tellChild(wargc - 2, wargv + 2);
        if (mode == L"--lock-child") return lockChild(wargv[2]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
