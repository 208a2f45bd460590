// The bounded read on Windows: a plain disk file whole, within the limit;
// folders, devices and pipes are no files and never waited on; a file
// another program holds is waited for a moment, then reported.
#include "engine/platform/Files.h"
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::BoundedRead;
using wintest::PlayersFolder;

// One row of the outcomes test: how to lay out the folder, the limit to read with, and the outcome
// and bytes expected back.
struct ReadCase {
    const char* what;
    // Makes what is read in the folder and gives its path.
    std::function<fs::path(const PlayersFolder&)> make;
    std::size_t limit;
    BoundedRead::Outcome outcome;
    // Stays empty for each outcome but Read, so a file that is too long must hand back none of its
    // bytes, not its first part.
    std::string bytes;
};

// The content is one letter repeated, so a row can give its expected bytes from the size alone, as
// the row at exactly the limit does with ten of them.
fs::path fileOf(const PlayersFolder& f, std::size_t size) {
    const fs::path file = f / "Vindle4.qwe";
    wintest::writeFile(file, std::string(size, 'x'));
    return file;
}

TEST(WinReadBounded, OutcomesByWhatStandsThere) {
    const ReadCase cases[] = {
        {"a small table", [](const PlayersFolder& f) {
             // Eight bytes with both line ends as Windows writes them; they must come back
             // unchanged, which a read in text mode would not do.
             const fs::path file = f / "Vindle4.qwe";
             wintest::writeFile(file, "11\r\n10\r\n");
             return file;
         }, 100, BoundedRead::Read, "11\r\n10\r\n"},
        {"an empty file", [](const PlayersFolder& f) { return fileOf(f, 0); }, 10,
         BoundedRead::Read, ""},
        {"exactly the limit", [](const PlayersFolder& f) { return fileOf(f, 10); }, 10,
         BoundedRead::Read, std::string(10, 'x')},
        {"one byte past the limit", [](const PlayersFolder& f) { return fileOf(f, 11); }, 10,
         BoundedRead::TooLong, ""},
        {"far past the limit", [](const PlayersFolder& f) { return fileOf(f, 200000); }, 64 * 1024,
         BoundedRead::TooLong, ""},
        {"nothing there", [](const PlayersFolder& f) { return f / "Vindle4.qwe"; }, 10,
         BoundedRead::Missing, ""},
        {"in a folder that is not there",
         [](const PlayersFolder& f) { return f / "gone" / "Vindle4.qwe"; }, 10,
         BoundedRead::Missing, ""},
        {"a folder", [](const PlayersFolder& f) {
             fs::create_directory(f / "Vindle4.qwe");
             return f / "Vindle4.qwe";
         }, 10, BoundedRead::NotAFile, ""},
        {"the NUL device", [](const PlayersFolder&) { return fs::path(L"\\\\.\\NUL"); }, 10,
         BoundedRead::NotAFile, ""},
    };
    for (const auto& c : cases) {
        // A fresh folder for each row: nearly all of them use the same file name, and the row with
        // nothing there needs it to be absent.
        PlayersFolder folder;
        const fs::path file = c.make(folder);
        const BoundedRead read = platform::readBounded(file, c.limit);
        EXPECT_EQ(read.outcome, c.outcome) << c.what << ": " << read.error.message();
        EXPECT_EQ(read.bytes, c.bytes) << c.what;
        // A missing file and a missing folder have different system codes, 2 and 3. Comparing with
        // the portable condition accepts either one.
        if (c.outcome == BoundedRead::Missing) {
            EXPECT_EQ(read.error, std::errc::no_such_file_or_directory) << c.what;
        }
    }
}

TEST(WinReadBounded, APipeIsNoFileAndIsNotWaitedOn) {
    // The process id keeps the names apart when two runs of the tests overlap, as pipe names are
    // shared by the whole machine.
    const std::wstring name =
        L"\\\\.\\pipe\\vindle-read-" + std::to_wstring(::GetCurrentProcessId());
    // Only the server's end is made here. A reader can still open the name as a client, so the
    // open by itself does not show that this is no file.
    const HANDLE pipe = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1,
                                           4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    // Nobody ever writes: a read that waited would never come back.
    const BoundedRead read = platform::readBounded(fs::path(name), 100);
    ::CloseHandle(pipe);
    EXPECT_EQ(read.outcome, BoundedRead::NotAFile) << read.error.message();
    EXPECT_TRUE(read.bytes.empty());
}

TEST(WinReadBounded, ATableHeldAMomentIsReadOnceLetGo) {
    PlayersFolder folder;
    const fs::path file = folder / "Vindle4.qwe";
    wintest::writeFile(file, "the table");
    // The file is already held when the constructor returns, so the read below starts against a
    // closed door and succeeds only if it keeps trying for about 200 ms.
    const wintest::HeldFile scanner(file, std::chrono::milliseconds(200));
    ASSERT_TRUE(scanner.held());
    const BoundedRead read = platform::readBounded(file, 100);
    EXPECT_EQ(read.outcome, BoundedRead::Read) << read.error.message();
    EXPECT_EQ(read.bytes, "the table");
}

TEST(WinReadBounded, ATableHeldThroughoutIsReportedWithTheSystemsWords) {
    PlayersFolder folder;
    const fs::path file = folder / "Vindle4.qwe";
    wintest::writeFile(file, "the table");
    {
        // A minute is there to outlast the read's patience, not to be waited for: the end of this
        // block lets go at once, and the file can then be read again below.
        const wintest::HeldFile editor(file, std::chrono::minutes(1));
        ASSERT_TRUE(editor.held());
        const BoundedRead read = platform::readBounded(file, 100);
        EXPECT_EQ(read.outcome, BoundedRead::Failed);
        // The raw Windows code is compared, so the error must reach the caller as the system gave
        // it.
        EXPECT_EQ(read.error.value(), ERROR_SHARING_VIOLATION);
        EXPECT_FALSE(read.error.message().empty());
    }
    EXPECT_EQ(wintest::readFile(file).value_or("?"), "the table");
}

} // namespace
