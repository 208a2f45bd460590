// Keeping a file under a second name, putting it back, the atomic replace
// (also of a table another program holds), discarding, and what stands at
// a name: on Windows, in a folder with a player's name.
#include "engine/platform/Files.h"
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using platform::Kept;
using wintest::PlayersFolder;

// Real files are put through the steps that make up a save, and each result is judged by what can
// then be read under each name. keepUnder answers how it kept what it found, and undoKeep needs
// that answer to go back: a second name is taken away, a move is reversed. Calls that can fail
// return something that reads as false on success. In the fixtures the paths are built from
// folder, so folder must stay declared before them.
class WinKeep : public ::testing::Test {
  protected:
    PlayersFolder folder;
    const fs::path file = folder / "Vindle4.qwe";
    const fs::path kept = folder / "Vindle4.qwe.bak";
};

TEST_F(WinKeep, AFileGetsASecondNameAndKeepsItThroughAReplace) {
    wintest::writeFile(file, "broken");
    ASSERT_EQ(platform::keepUnder(file, kept), Kept::SecondName);
    EXPECT_EQ(wintest::readFile(file), "broken");
    EXPECT_EQ(wintest::readFile(kept), "broken");
    const fs::path temp = folder / "vindle4.$$$";
    wintest::writeFile(temp, "table");
    // The new file has to take over the name, not be written into the old one. If both names lead
    // to one file, writing into it would change the kept content too.
    ASSERT_FALSE(platform::replace(temp, file));
    EXPECT_EQ(wintest::readFile(file), "table");
    EXPECT_EQ(wintest::readFile(kept), "broken");
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(WinKeep, ATakenNameIsNeverReplaced) {
    wintest::writeFile(file, "broken");
    wintest::writeFile(kept, "kept earlier");
    // A refusal must leave both names as they were, or content kept earlier would be lost.
    EXPECT_EQ(platform::keepUnder(file, kept), Kept::Taken);
    EXPECT_EQ(wintest::readFile(file), "broken");
    EXPECT_EQ(wintest::readFile(kept), "kept earlier");
}

TEST_F(WinKeep, NothingThereIsMissing) {
    EXPECT_EQ(platform::keepUnder(file, kept), Kept::Missing);
    EXPECT_FALSE(platform::taken(kept));
}

TEST_F(WinKeep, AFolderIsMovedAndMovedBack) {
    fs::create_directory(file);
    wintest::writeFile(file / "inside", "x");
    // Windows gives a folder no second hard link, so it is moved instead, and its old name is free
    // afterwards.
    ASSERT_EQ(platform::keepUnder(file, kept), Kept::Moved);
    EXPECT_FALSE(platform::taken(file));
    EXPECT_EQ(wintest::readFile(kept / "inside"), "x");
    ASSERT_FALSE(platform::undoKeep(file, kept, Kept::Moved));
    EXPECT_EQ(wintest::readFile(file / "inside"), "x");
    EXPECT_FALSE(platform::taken(kept));
}

TEST_F(WinKeep, UndoingASecondNameLeavesTheFile) {
    wintest::writeFile(file, "broken");
    ASSERT_EQ(platform::keepUnder(file, kept), Kept::SecondName);
    // Undoing a second name removes only that name; the content is still under the first.
    EXPECT_FALSE(platform::undoKeep(file, kept, Kept::SecondName));
    EXPECT_FALSE(platform::taken(kept));
    EXPECT_EQ(wintest::readFile(file), "broken");
}

TEST_F(WinKeep, AFolderMovedAwayCannotComeBackOntoANewFile) {
    fs::create_directory(file);
    ASSERT_EQ(platform::keepUnder(file, kept), Kept::Moved);
    wintest::writeFile(file, "made since");
    // The name was taken again after the move, so the undo has to fail: moving the folder back
    // would cost the newer file. Both stay where they are.
    EXPECT_TRUE(platform::undoKeep(file, kept, Kept::Moved));
    EXPECT_EQ(wintest::readFile(file), "made since");
    EXPECT_TRUE(fs::is_directory(kept));
}

class WinReplace : public ::testing::Test {
  protected:
    // Runs once the fixture is fully constructed, so the paths declared below are ready. The two
    // contents differ to show which file ended up under a name.
    void SetUp() override {
        wintest::writeFile(table, "old table");
        wintest::writeFile(temp, "new table");
    }
    PlayersFolder folder;
    const fs::path table = folder / "Vindle4.qwe";
    const fs::path temp = folder / "vindle4.$$$";
};

TEST_F(WinReplace, TheNewTableTakesTheName) {
    ASSERT_FALSE(platform::replace(temp, table));
    EXPECT_EQ(wintest::readFile(table), "new table");
    EXPECT_FALSE(platform::taken(temp));
}

TEST_F(WinReplace, AMissingTableIsMade) {
    // With no table saved yet there is nothing to replace, and the new file must still get its
    // name.
    fs::remove(table);
    ASSERT_FALSE(platform::replace(temp, table));
    EXPECT_EQ(wintest::readFile(table), "new table");
}

TEST_F(WinReplace, ATableHeldAMomentIsReplacedOnceLetGo) {
    // The hold ends after 200 milliseconds, so replace has to try again after a first refusal.
    const wintest::HeldFile scanner(table, std::chrono::milliseconds(200));
    ASSERT_TRUE(scanner.held());
    const std::error_code error = platform::replace(temp, table);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(wintest::readFile(table), "new table");
}

TEST_F(WinReplace, ATableHeldThroughoutIsReportedAndKept) {
    {
        const wintest::HeldFile editor(table, std::chrono::minutes(1));
        ASSERT_TRUE(editor.held());
        const std::error_code error = platform::replace(temp, table);
        ASSERT_TRUE(error);
        // Which of the two codes a held file gives depends on the system call that meets it, so
        // either will do.
        EXPECT_TRUE(error.value() == ERROR_SHARING_VIOLATION || error.value() == ERROR_ACCESS_DENIED)
            << error.value() << " " << error.message();
        EXPECT_FALSE(error.message().empty());
    }
    // Read after the block, when the hold is over. A failed replace leaves the old table and the
    // new file both whole, so nothing is lost.
    EXPECT_EQ(wintest::readFile(table), "old table");
    EXPECT_EQ(wintest::readFile(temp), "new table");
}

TEST(WinDiscard, TakesFilesReadOnlyOrNotAndLeavesFolders) {
    PlayersFolder folder;
    const fs::path plain = folder / "plain", locked = folder / "read-only",
                   inner = folder / "folder";
    wintest::writeFile(plain, "x");
    wintest::writeFile(locked, "x");
    ::SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    fs::create_directory(inner);
    platform::discard(plain);
    platform::discard(locked);
    // The folder is empty, and std::filesystem::remove would delete it; that it survives shows
    // discard itself spares folders.
    platform::discard(inner);
    // A name with nothing under it must pass quietly.
    platform::discard(folder / "never there");
    EXPECT_FALSE(platform::taken(plain));
    EXPECT_FALSE(platform::taken(locked));
    EXPECT_TRUE(fs::is_directory(inner));
}

TEST(WinTaken, WhatStandsAtAName) {
    PlayersFolder folder;
    wintest::writeFile(folder / "file", "");
    fs::create_directory(folder / "folder");
    const struct {
        fs::path path;
        bool taken;
    } cases[] = {
        {folder / "file", true},
        {folder / "folder", true},
        {folder / "nothing", false},
        {folder / "nothing" / "below", false},
    };
    // The last case has no parent folder, for which Windows gives a different error than for a
    // missing file; both have to count as free.
    for (const auto& c : cases)
        EXPECT_EQ(platform::taken(c.path), c.taken) << c.path.string();
}

TEST(WinFacts, PlainFilesFoldersAndTheReadOnlyMark) {
    PlayersFolder folder;
    const fs::path plain = folder / "plain", locked = folder / "read-only",
                   inner = folder / "folder";
    wintest::writeFile(plain, "x");
    wintest::writeFile(locked, "x");
    ::SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    fs::create_directory(inner);

    const auto p = platform::factsOf(plain);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->plainFile);
    EXPECT_TRUE(p->writable);
    // Made up from the read-only mark: 0666 without it, and 0444, which is 0666 less the write
    // bits, with it. Passed to writeDurably, which goes by 0200, either value gives a file with
    // the same mark again.
    EXPECT_EQ(p->permissions, 0666u);

    const auto l = platform::factsOf(locked);
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->plainFile);
    EXPECT_FALSE(l->writable);
    EXPECT_EQ(l->permissions, 0444u);

    const auto f = platform::factsOf(inner);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->plainFile);

    EXPECT_FALSE(platform::factsOf(folder / "nothing"));
}

TEST(WinFacts, AFileHeldByAnotherProgramIsStillWritable) {
    PlayersFolder folder;
    const fs::path table = folder / "Vindle4.qwe";
    wintest::writeFile(table, "x");
    // Writable speaks of the read-only mark, not of whether the file could be opened for writing
    // now, which a holder can prevent for a while.
    const wintest::HeldFile editor(table, std::chrono::minutes(1));
    const auto facts = platform::factsOf(table);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->writable);
}

// countSync takes no arguments, so its count lives out here. It outlasts a test, hence the reset
// to 0 before counting.
int synced = 0;
void countSync() noexcept {
    ++synced;
}

TEST(WinSyncFolder, TakesTheKeepingStepAfterEverySync) {
    PlayersFolder folder;
    synced = 0;
    platform::whenSynced(countSync);
    platform::syncFolder(folder.path());
    platform::syncFolder(folder.path() / "gone");
    platform::syncFolder({});
    // Taken back so that no later test calls countSync; the sync after it must not count.
    platform::whenSynced(nullptr);
    platform::syncFolder(folder.path());
    // One each for the folder, the missing folder and the empty path: the step is taken even where
    // there was no folder to sync.
    EXPECT_EQ(synced, 3);
}

} // namespace
