#include "scores/HighScoreFile.h"
#include "tests/highscores/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace scores {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

HighScoreTable tableWithNames() {
    HighScoreTable table = defaultHighScoreTable();
    insertHighScore(table, 4711, "Anna Berg");
    insertHighScore(table, 150, "  lead and trail  ");
    insertHighScore(table, 100000, "");
    insertHighScore(table, 5, "x");
    return table;
}

std::string errorText(int error) {
    return std::generic_category().message(error);
}

TEST(HighScoreSave, DefaultTableFileBytes) {
    TempDir dir;
    saveHighScores(defaultHighScoreTable(), dir.path());
    EXPECT_EQ(readBytes(dir / kHighScoreFileName), "11\r\n"
                                                   "10\r\n"
                                                   "9\r\n"
                                                   "8\r\n"
                                                   "7\r\n"
                                                   "6\r\n"
                                                   "5\r\n"
                                                   "4\r\n"
                                                   "3\r\n"
                                                   "2\r\n"
                                                   "11   p   \r\n"
                                                   "10   p   \r\n"
                                                   "9    p   \r\n"
                                                   "8    p   \r\n"
                                                   "7    p   \r\n"
                                                   "6    p   \r\n"
                                                   "5    p   \r\n"
                                                   "4    p   \r\n"
                                                   "3    p   \r\n"
                                                   "2    p   \r\n");
}

TEST(HighScoreSave, RoundTripThroughTheFile) {
    TempDir dir;
    const HighScoreTable table = tableWithNames();
    ASSERT_EQ(table.lines[0], "100000p   ");
    ASSERT_EQ(table.lines[2], "150  p     lead and trail  ");
    saveHighScores(table, dir.path());
    const HighScoreLoad load = loadHighScores(dir.path());
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.table, table);
}

TEST(HighScoreSave, SuccessLeavesOnlyTheFileAndReplacesTheOldOne) {
    TempDir dir;
    // A temporary left behind by an earlier failed save is overwritten and renamed away.
    writeBytes(dir / kHighScoreTempName, std::string(5000, 'j'));
    writeBytes(dir / kHighScoreFileName, "old junk");
    const HighScoreTable table = tableWithNames();
    saveHighScores(table, dir.path());
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
    EXPECT_EQ(readBytes(dir / kHighScoreFileName), formatHighScoreFile(table));

    saveHighScores(defaultHighScoreTable(), dir.path());
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
    EXPECT_EQ(loadHighScores(dir.path()).table, defaultHighScoreTable());
}

TEST(HighScoreSave, FirstSaveCreatesTheFile) {
    TempDir dir;
    saveHighScores(tableWithNames(), dir.path());
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
}

struct SaveFault {
    const char* what;
    // Spoils the folder; the old "Vindle4.qwe" is already in it.
    std::function<void(const fs::path&)> spoil;
    std::string message;
    // The names the folder holds afterwards.
    std::set<std::string> namesAfter;
};

// Everything under a path, names and file bytes, to show nothing changed.
std::vector<std::string> snapshot(const fs::path& path) {
    std::vector<std::string> items;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            items.push_back(entry.path().lexically_relative(path).string());
            if (entry.is_regular_file()) {
                items.push_back(readBytes(entry.path()));
            }
        }
        std::sort(items.begin(), items.end());
    } else {
        items.push_back(readBytes(path));
    }
    return items;
}

TEST(HighScoreSave, FaultsThrowAndLeaveTheOldFile) {
    const std::vector<SaveFault> faults = {
        {
            "the temporary's name is taken by a folder that is not empty",
            [](const fs::path& dir) {
                fs::create_directory(dir / kHighScoreTempName);
                writeBytes(dir / kHighScoreTempName / "keep", "keep");
            },
            "Cannot create vindle4.$$$: " + errorText(EISDIR),
            {kHighScoreFileName, kHighScoreTempName},
        },
        {
            "the file's name is taken by a folder that is not empty, so the rename fails",
            [](const fs::path& dir) {
                fs::remove(dir / kHighScoreFileName);
                fs::create_directory(dir / kHighScoreFileName);
                writeBytes(dir / kHighScoreFileName / "keep", "keep");
            },
            "Cannot replace Vindle4.qwe with vindle4.$$$: " + errorText(EISDIR),
            {kHighScoreFileName},
        },
    };
    for (const auto& fault : faults) {
        TempDir dir;
        writeBytes(dir / kHighScoreFileName, formatHighScoreFile(tableWithNames()));
        fault.spoil(dir.path());
        const auto before = snapshot(dir / kHighScoreFileName);
        try {
            saveHighScores(defaultHighScoreTable(), dir.path());
            ADD_FAILURE() << fault.what << ": no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), fault.message) << fault.what;
        }
        EXPECT_EQ(snapshot(dir / kHighScoreFileName), before) << fault.what;
        EXPECT_EQ(namesIn(dir.path()), fault.namesAfter) << fault.what;
    }
}

TEST(HighScoreSave, AMissingFolderThrows) {
    TempDir dir;
    try {
        saveHighScores(defaultHighScoreTable(), dir / "gone");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create vindle4.$$$: " + errorText(ENOENT));
    }
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

// Lowers the file size limit for this process while it lives, so a write really fails.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Past the limit the kernel would otherwise kill the process.
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    bool ok() const { return ok_; }

  private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
    bool ok_ = false;
};

TEST(HighScoreSave, AFailedWriteThrowsAndRemovesTheTemporary) {
    TempDir dir;
    const std::string old = formatHighScoreFile(tableWithNames());
    writeBytes(dir / kHighScoreFileName, old);
    std::string message;
    {
        // The first few bytes go in, the rest of the file does not fit.
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.ok());
        try {
            saveHighScores(defaultHighScoreTable(), dir.path());
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
    }
    EXPECT_EQ(message, "Cannot write vindle4.$$$: " + errorText(EFBIG));
    EXPECT_EQ(readBytes(dir / kHighScoreFileName), old);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
}

TEST(HighScoreSave, AReadOnlyFolderThrows) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root: permission bits do not stop writes "
                        "(the folder-shaped obstacles above fail for root too)";
    }
    TempDir dir;
    const std::string old = formatHighScoreFile(tableWithNames());
    writeBytes(dir / kHighScoreFileName, old);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    try {
        saveHighScores(defaultHighScoreTable(), dir.path());
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create vindle4.$$$: " + errorText(EACCES));
    }
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(readBytes(dir / kHighScoreFileName), old);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
}

} // namespace
} // namespace scores
