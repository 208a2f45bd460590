// A save killed at any instant leaves "Vindle4.qwe" holding the old table or the new
// one, never a mix and never nothing.

#include "game/highscores/HighScoreFile.h"
#include "tests/highscores/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <new>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scores {
namespace {

constexpr int kRounds = 200;
// Each round lets the saver run this long at most before the kill; one save
// (write, sync, rename, sync) takes about half a millisecond here.
constexpr int kMaxRunMicroseconds = 4000;

HighScoreTable firstTable() {
    HighScoreTable table = defaultHighScoreTable();
    insertHighScore(table, 4711, "Anna Berg");
    insertHighScore(table, 12, "  spaces  ");
    return table;
}

// The n-th save's entry: each one climbs to the top, and their lengths differ,
// so a torn write could not pass for the table before or after it.
HighScoreEntry entryOfSave(std::uint32_t n) {
    return {static_cast<std::int32_t>(100000 + n),
            std::string(150 + n % 97, static_cast<char>('a' + n % 26))};
}

struct Shared {
    std::atomic<std::uint32_t> started;
    std::atomic<std::uint32_t> saves;
};

// Saves one entry after another until killed; never returns.
[[noreturn]] void saveForever(const std::filesystem::path& dir, Shared& shared) {
    shared.started.store(1);
    try {
        for (;;) {
            saveHighScores(defaultHighScoreTable(), dir, entryOfSave(shared.saves.load()));
            shared.saves.fetch_add(1);
        }
    } catch (...) {
        ::_exit(3);
    }
}

TEST(HighScoreCrash, KilledSavesLeaveTheOldOrTheNewTable) {
    testing::TempDir dir;
    HighScoreTable before = firstTable();
    saveHighScores(before, dir.path());
    // The table after the saves counted so far, and after one more.
    std::uint32_t counted = 0;
    HighScoreTable after = before;
    insertHighScore(after, entryOfSave(0).score, entryOfSave(0).name);

    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) Shared{};

    const auto seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> runFor(0, kMaxRunMicroseconds);

    int seenOld = 0;
    int seenNew = 0;
    for (int round = 0; round < kRounds; ++round) {
        shared->started.store(0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            saveForever(dir.path(), *shared);
        }
        // Wait for the saver to be under way, but not for a dead one.
        int status = 0;
        pid_t waited = 0;
        while (shared->started.load() == 0 && (waited = ::waitpid(child, &status, WNOHANG)) == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        ASSERT_EQ(waited, 0) << "the saver ended by itself in round " << round;
        std::this_thread::sleep_for(std::chrono::microseconds(runFor(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saver failed in round " << round << " (status " << status << ")";

        // The saves the saver finished; the one under way when it died may
        // have got as far as its rename.
        while (counted < shared->saves.load()) {
            ++counted;
            before = after;
            insertHighScore(after, entryOfSave(counted).score, entryOfSave(counted).name);
        }
        const HighScoreLoad load = loadHighScores(dir.path());
        ASSERT_EQ(load.error, "") << "round " << round;
        const std::string bytes = testing::readBytes(dir / kHighScoreFileName);
        if (load.table == before) {
            ASSERT_EQ(bytes, formatHighScoreFile(before)) << "round " << round;
            ++seenOld;
        } else {
            ASSERT_EQ(load.table, after) << "round " << round;
            ASSERT_EQ(bytes, formatHighScoreFile(after)) << "round " << round;
            ++seenNew;
            // The next saver starts from the table the file holds.
            shared->saves.fetch_add(1);
        }
    }
    const auto saves = shared->saves.load();
    ::munmap(memory, sizeof(Shared));

    // Otherwise the kills never met a save in progress and proved nothing. A
    // kill between a rename and the count after it is rare, so the new table
    // is only reported.
    EXPECT_GT(saves, 0u);
    EXPECT_GT(seenOld, 0);
    std::cout << "rounds " << kRounds << ", saves completed " << saves << ", old table found "
              << seenOld << ", new table found " << seenNew << '\n';
}

} // namespace
} // namespace scores
