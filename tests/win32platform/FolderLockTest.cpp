// The folder's lock on Windows: one holder at a time, in one program or
// two; a second waits a few seconds at most; nothing is left in the folder.
#include "engine/platform/FolderLock.h"
#include "engine/platform/PathText.h"
#include "game/highscores/HighScoreFile.h"
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::FolderLock;
using wintest::PlayersFolder;

// A FolderLock is taken by its constructor, which leaves the outcome in error(), and let go when
// the object is destroyed, so the inner blocks here set how long a lock is held. Rivals come from
// the same thread, from a second thread and from a child process. The child runs lockChild in
// Main.cpp and talks to the test through two files: it makes "holding" once it has the lock and
// leaves when "let-go" appears. empty counts every entry, a lock file included, so it is asked
// only after the lock's block has ended.
bool empty(const fs::path& folder) {
    return fs::directory_iterator(folder) == fs::directory_iterator();
}

TEST(WinFolderLock, ASecondHolderIsRefusedWhileTheFirstHolds) {
    PlayersFolder folder;
    {
        const FolderLock first(folder.path());
        ASSERT_FALSE(first.error()) << first.error().message();
        // Nobody can let go of the first lock while this constructor runs on the same thread, so
        // it has to give up by itself and not wait forever.
        const FolderLock second(folder.path());
        EXPECT_EQ(second.error(), std::errc::operation_would_block);
    }
    const FolderLock after(folder.path());
    EXPECT_FALSE(after.error()) << after.error().message();
}

TEST(WinFolderLock, ASecondHolderWaitsForTheFirstToLetGo) {
    PlayersFolder folder;
    // On the heap, so that the other thread can end the lock before this scope does.
    auto first = std::make_unique<FolderLock>(folder.path());
    ASSERT_FALSE(first->error());
    // No ASSERT may stand between here and the join: it would return from the test, and destroying
    // a thread not yet joined ends the whole program.
    std::thread letGo([&] {
        ::Sleep(200);
        first.reset();
    });
    const FolderLock second(folder.path());
    letGo.join();
    EXPECT_FALSE(second.error()) << second.error().message();
}

TEST(WinFolderLock, LeavesNothingInTheFolder) {
    PlayersFolder folder;
    { const FolderLock lock(folder.path()); }
    EXPECT_TRUE(empty(folder.path()));
}

TEST(WinFolderLock, ALockFileLeftByAGameThatDiedIsTakenAndGoes) {
    PlayersFolder folder;
    // No program has this file open, so its mere presence must not count as a lock.
    wintest::writeFile(folder / "vindle4.lck", "");
    {
        const FolderLock lock(folder.path());
        EXPECT_FALSE(lock.error()) << lock.error().message();
    }
    EXPECT_TRUE(empty(folder.path()));
}

// Planted by the host, as Wine makes no links of its own: what the link
// leads to is neither removed nor made, and the save goes on unlocked.
TEST(WinFolderLock, ALinkUnderTheLocksNameIsNeverFollowed) {
    for (const bool victimThere : {true, false}) {
        PlayersFolder folder;
        const fs::path victim = folder / "victim";
        wintest::writeFile(victim, "not yours");
        const wintest::HostLink link(folder / "vindle4.lck", "victim");
        if (!link.planted()) GTEST_SKIP() << "no host here to plant a link";
        if (!victimThere) fs::remove(victim);
        {
            const FolderLock lock(folder.path());
            EXPECT_FALSE(lock.error()) << lock.error().message();
        }
        if (victimThere) {
            EXPECT_EQ(wintest::readFile(victim), "not yours");
        } else {
            EXPECT_FALSE(fs::exists(victim));
        }
    }
}

TEST(WinFolderLock, AMissingFolderIsAnError) {
    PlayersFolder folder;
    const FolderLock lock(folder / "gone");
    EXPECT_TRUE(lock.error());
    // That condition means another holder, which a later try may get past; a missing folder must
    // be told apart from it.
    EXPECT_NE(lock.error(), std::errc::operation_would_block);
}

TEST(WinFolderLock, AnotherProgramHoldingItMakesTheSaveSaySo) {
    PlayersFolder folder;
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
    int status = -1;
    // runSelf returns the child's exit status, so it runs on a thread of its own while the test
    // goes on. The status stays -1 until then; lockChild gives 3 if it was refused the lock.
    std::thread child([&] {
        status = wintest::runSelf({L"--lock-child", folder.path().native()}, nul, nul, nul);
    });
    // Waits at least 30 seconds at most for the child (3000 times 10 ms). The child waits for
    // "let-go" twice as many rounds, so it is still holding when the save below is tried.
    for (int i = 0; i < 3000 && wintest::attributesOf(folder / "holding") == INVALID_FILE_ATTRIBUTES;
         ++i)
        ::Sleep(10);
    const bool holding = wintest::attributesOf(folder / "holding") != INVALID_FILE_ATTRIBUTES;
    std::string said;
    if (holding) {
        try {
            scores::saveHighScores(scores::defaultHighScoreTable(), folder.path());
        } catch (const std::runtime_error& e) {
            said = e.what();
        }
    }
    // Written even if "holding" was never seen, or the join could sit through the child's full
    // wait of about a minute.
    wintest::writeFile(folder / "let-go", "");
    child.join();
    ::CloseHandle(nul);
    // Checked only now, as an ASSERT before the join would leave the thread running.
    ASSERT_TRUE(holding) << "the child never took the lock";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(said, "Another game is saving its high scores in " +
                        platform::textOf(folder.path()) + "; try again");
    EXPECT_FALSE(fs::exists(folder / scores::kHighScoreFileName));
    // Once the child has gone, the save goes through.
    EXPECT_NO_THROW(scores::saveHighScores(scores::defaultHighScoreTable(), folder.path()));
}

} // namespace
