// The durable write on Windows: the file made anew with exactly the bytes,
// whatever stood under its name removed and never followed, the owner's
// write bit as the read-only mark, and nothing left behind on failure.
#include "engine/platform/Files.h"
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using wintest::PlayersFolder;

// Each test runs platform::writeDurably in its own temporary folder, then looks at the disk
// itself, so a write that only claims success is caught. What it returns reads as true on failure
// and then carries the step that failed and the system's error, which is why success is asserted
// as false. Stale files, holders and links are put in place before the write, since their effect
// on it is what is tested. readOnly asks Windows for the attributes and answers false for a file
// that is not there too, so a false answer needs the content checked beside it.
bool readOnly(const fs::path& file) {
    const DWORD a = wintest::attributesOf(file);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0;
}

TEST(WinDurableWrite, MakesThePlainFileWithTheBytes) {
    PlayersFolder folder;
    const fs::path file = folder / "vindle4.$$$";
    // 100004 bytes in all. The line's end at the start shows a write in text mode, which would
    // make \r\r\n of \r\n.
    const std::string bytes = std::string("11\r\n") + std::string(100000, 'y');
    const auto failed = platform::writeDurably(file, bytes);
    ASSERT_FALSE(failed) << failed.error.message();
    EXPECT_EQ(wintest::readFile(file), bytes);
    const auto facts = platform::factsOf(file);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->plainFile);
    EXPECT_TRUE(facts->writable);
}

TEST(WinDurableWrite, TheOwnersWriteBitIsTheReadOnlyMark) {
    // Only the bit 0200 decides. 0200 alone gives a writable file, while 0066, with write for
    // everyone but the owner, gives a read-only one, as 0066 & 0200 is 0. Without permissions the
    // file is writable.
    const struct {
        std::optional<unsigned> permissions;
        bool readOnly;
    } cases[] = {
        {std::nullopt, false}, {0644u, false}, {0600u, false}, {0200u, false},
        {0444u, true},         {0400u, true},  {0000u, true},  {0066u, true},
    };
    for (const auto& c : cases) {
        PlayersFolder folder;
        const fs::path file = folder / "vindle4.$$$";
        const auto failed = platform::writeDurably(file, "table", c.permissions);
        ASSERT_FALSE(failed) << failed.error.message();
        // 07777 is none of the cases, so in a failure's message it marks the one without
        // permissions.
        EXPECT_EQ(readOnly(file), c.readOnly) << std::oct << c.permissions.value_or(07777);
        EXPECT_EQ(wintest::readFile(file), "table");
    }
}

TEST(WinDurableWrite, WhatStoodUnderTheNameIsReplacedReadOnlyOrNot) {
    for (const bool wasReadOnly : {false, true}) {
        PlayersFolder folder;
        const fs::path file = folder / "vindle4.$$$";
        wintest::writeFile(file, "a stale half-written table");
        // Windows refuses to delete a file with this mark or to open it for writing, so the write
        // has to get past the mark. The new file must not inherit it.
        if (wasReadOnly) ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
        const auto failed = platform::writeDurably(file, "new");
        ASSERT_FALSE(failed) << failed.error.message();
        EXPECT_EQ(wintest::readFile(file), "new");
        EXPECT_FALSE(readOnly(file));
    }
}

TEST(WinDurableWrite, AStaleFileHeldAMomentIsReplacedOnceLetGo) {
    PlayersFolder folder;
    const fs::path file = folder / "vindle4.$$$";
    wintest::writeFile(file, "stale");
    // The hold runs out after 200 milliseconds, while the write is already trying; a write that
    // gave up at the first refusal would fail here.
    const wintest::HeldFile scanner(file, std::chrono::milliseconds(200));
    ASSERT_TRUE(scanner.held());
    const auto failed = platform::writeDurably(file, "new");
    ASSERT_FALSE(failed) << failed.error.message();
    EXPECT_EQ(wintest::readFile(file), "new");
}

TEST(WinDurableWrite, AStaleFileHeldThroughoutFailsTheCreate) {
    PlayersFolder folder;
    const fs::path file = folder / "vindle4.$$$";
    wintest::writeFile(file, "stale");
    {
        // A minute is meant to outlast any waiting the write does. The block ends the hold before
        // the stale content is read back below.
        const wintest::HeldFile editor(file, std::chrono::minutes(1));
        ASSERT_TRUE(editor.held());
        const auto failed = platform::writeDurably(file, "new");
        EXPECT_EQ(failed.step, platform::WriteFailure::Create);
        EXPECT_EQ(failed.error.value(), ERROR_SHARING_VIOLATION) << failed.error.message();
    }
    EXPECT_EQ(wintest::readFile(file), "stale");
}

TEST(WinDurableWrite, AMissingFolderFailsTheCreateAndLeavesNothing) {
    PlayersFolder folder;
    const fs::path file = folder / "gone" / "vindle4.$$$";
    const auto failed = platform::writeDurably(file, "new");
    EXPECT_EQ(failed.step, platform::WriteFailure::Create);
    // Compared as a condition, not as a number: ERROR_PATH_NOT_FOUND and ERROR_FILE_NOT_FOUND both
    // equal it.
    EXPECT_EQ(failed.error, std::errc::no_such_file_or_directory) << failed.error.message();
    EXPECT_FALSE(fs::exists(folder / "gone"));
}

// A link planted under the name, by the host (Wine makes none of its own):
// what it leads to is never written, removed or made.
TEST(WinDurableWrite, APlantedLinkIsNeverFollowed) {
    for (const bool victimThere : {true, false}) {
        PlayersFolder folder;
        const fs::path victim = folder / "victim.txt";
        wintest::writeFile(victim, "not yours");
        const fs::path file = folder / "vindle4.$$$";
        const wintest::HostLink link(file, "victim.txt");
        if (!link.planted()) GTEST_SKIP() << "no host here to plant a link";
        // Removed only once the link is planted, so that the link dangles: a create that followed
        // it would make victim.txt anew.
        if (!victimThere) fs::remove(victim);
        const auto failed = platform::writeDurably(file, "new");
        if (victimThere) {
            EXPECT_EQ(wintest::readFile(victim), "not yours");
        } else {
            EXPECT_FALSE(fs::exists(victim)) << "made through the link";
        }
        // Either the link went and the file is new, or the create failed on it.
        if (failed) {
            EXPECT_EQ(failed.step, platform::WriteFailure::Create) << failed.error.message();
        } else {
            EXPECT_EQ(wintest::readFile(file), "new");
        }
    }
}

} // namespace
