// A save killed at any instant leaves "Vindle4.qwe" holding the old table or the new
// one, never a mix and never nothing.

#include "scores/HighScoreFile.h"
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

HighScoreTable tableA() {
    HighScoreTable table = defaultHighScoreTable();
    insertHighScore(table, 4711, "Anna Berg");
    insertHighScore(table, 12, "  spaces  ");
    return table;
}

// Longer than A, so a torn write could not pass for it.
HighScoreTable tableB() {
    HighScoreTable table = defaultHighScoreTable();
    for (std::int32_t i = 0; i < 10; ++i) {
        insertHighScore(table, 100000 + i, std::string(200, static_cast<char>('a' + i)));
    }
    return table;
}

struct Shared {
    std::atomic<std::uint32_t> started;
    std::atomic<std::uint32_t> saves;
};

// Saves B and A in turn until killed; never returns.
[[noreturn]] void saveForever(const std::filesystem::path& dir, Shared& shared,
                              const HighScoreTable& a, const HighScoreTable& b) {
    shared.started.store(1);
    try {
        for (std::uint32_t i = 0;; ++i) {
            saveHighScores(i % 2 == 0 ? b : a, dir);
            shared.saves.fetch_add(1);
        }
    } catch (...) {
        ::_exit(3);
    }
}

TEST(HighScoreCrash, KilledSavesLeaveTheOldOrTheNewTable) {
    testing::TempDir dir;
    const HighScoreTable a = tableA();
    const HighScoreTable b = tableB();
    const std::string bytesA = formatHighScoreFile(a);
    const std::string bytesB = formatHighScoreFile(b);
    saveHighScores(a, dir.path());

    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) Shared{};

    const auto seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> runFor(0, kMaxRunMicroseconds);

    int seenA = 0;
    int seenB = 0;
    for (int round = 0; round < kRounds; ++round) {
        shared->started.store(0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            saveForever(dir.path(), *shared, a, b);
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

        const HighScoreLoad load = loadHighScores(dir.path());
        ASSERT_EQ(load.error, "") << "round " << round;
        const std::string bytes = testing::readBytes(dir / kHighScoreFileName);
        if (load.table == a) {
            ASSERT_EQ(bytes, bytesA) << "round " << round;
            ++seenA;
        } else {
            ASSERT_EQ(load.table, b) << "round " << round;
            ASSERT_EQ(bytes, bytesB) << "round " << round;
            ++seenB;
        }
    }
    const auto saves = shared->saves.load();
    ::munmap(memory, sizeof(Shared));

    // Otherwise the kills never met a save in progress and proved nothing.
    EXPECT_GT(saves, 0u);
    EXPECT_GT(seenA, 0);
    EXPECT_GT(seenB, 0);
    std::cout << "rounds " << kRounds << ", saves completed " << saves << ", A found " << seenA
              << ", B found " << seenB << '\n';
}

} // namespace
} // namespace scores
