// The Windows platform's tests, and the child this program becomes when a
// test runs it again: one that starts its standard streams, tells the user
// a line, holds a folder's lock, or holds a file as another program.
#include "engine/platform/FolderLock.h"
#include "engine/platform/PathText.h"
#include "engine/platform/StandardStreams.h"
#include "engine/platform/TellUser.h"
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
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

// Runs the child of args without a console of its own, from this process:
// one with a console of its own ("console"), whose screen then goes into the
// screen file, and the child given no handles at all; or one with none
// ("none"), and the child given this one's handles.
int parentOf(const std::wstring& kind, const std::filesystem::path& screen, int count,
             wchar_t** args) {
    const bool console = kind == L"console";
    if (console != (::GetConsoleWindow() != nullptr || ::GetConsoleCP() != 0))
        return wintest::kNoSuchParent;
    auto given = [console](DWORD which) { return console ? nullptr : ::GetStdHandle(which); };
    const int status = wintest::runSelf(std::vector<std::wstring>(args, args + count),
                                        given(STD_INPUT_HANDLE), given(STD_OUTPUT_HANDLE),
                                        given(STD_ERROR_HANDLE));
    if (!console) return status;
    const HANDLE out = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (out == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(out, &info))
        return wintest::kNoSuchParent;
    std::wstring text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD got = 0;
        ::ReadConsoleOutputCharacterW(out, line.data(), static_cast<DWORD>(line.size()), {0, row},
                                      &got);
        line.resize(got);
        while (!line.empty() && line.back() == L' ') line.pop_back();
        text += line + L"\n";
    }
    ::CloseHandle(out);
    wintest::writeFile(screen, platform::textOf(std::filesystem::path(text)));
    return status;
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
        if (mode == L"--hold-child" && wargc >= 6)
            return wintest::holdingChild(wargv[2], std::wcstoul(wargv[3], nullptr, 10),
                                         std::wcstoul(wargv[4], nullptr, 10), wargv[5]);
        if (mode == L"--parent" && wargc >= 5) return parentOf(wargv[2], wargv[3], wargc - 4, wargv + 4);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
