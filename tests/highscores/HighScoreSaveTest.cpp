/*
 * Runs saveHighScores on real temporary folders and checks what is left behind: the bytes of the
 * table file, the names in the folder, and the message when the save throws. Failures are brought
 * about for real where the system allows it, through permissions, links or a file size limit, and
 * through testing::Fault for a failing rename or folder flush. The later tests pass a name to keep
 * an unreadable old file under, and follow that file through success, a taken name and a failed
 * replace.
 */
#include "game/highscores/HighScoreFile.h"
#include "tests/highscores/FaultInjection.h"
#include "tests/highscores/OrdinaryUser.h"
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
#include <sys/stat.h>
#include <unistd.h>

namespace scores {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

namespace fs = std::filesystem;

// Lists one level only. Comparing the whole set catches a leftover temporary as well as a missing
// file.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The entries go in out of score order, so 100000 lands first, 4711 second and 150 third. The
// empty name and the one with outer blanks are those that careless trimming would spoil.
HighScoreTable tableWithNames() {
    HighScoreTable table = defaultHighScoreTable();
    insertHighScore(table, 4711, "Anna Berg");
    insertHighScore(table, 150, "  lead and trail  ");
    insertHighScore(table, 100000, "");
    insertHighScore(table, 5, "x");
    return table;
}

// Takes the system's own wording, so the expected messages hold whatever phrasing the C library
// uses.
std::string errorText(int error) {
    return std::generic_category().message(error);
}

// A message as the save gives it: paths are named whole.
std::string inFolder(std::string message, const fs::path& dir) {
    const std::string mark = "{dir}";
    // Searches from the start again after each replacement, so the folder's path must not contain
    // the mark itself. With the folder /tmp/x, "{dir}/Vindle4.qwe" becomes "/tmp/x/Vindle4.qwe".
    for (auto at = message.find(mark); at != std::string::npos; at = message.find(mark))
        message.replace(at, mark.size(), dir.string());
    return message;
}

TEST(HighScoreSave, DefaultTableFileBytes) {
    TempDir dir;
    saveHighScores(defaultHighScoreTable(), dir.path());
    // Compared with literal bytes rather than with formatHighScoreFile, so a mistake shared by the
    // formatter and this test cannot hide.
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
    // Makes sure the blanks are in the table before it is saved; without them the round trip would
    // prove nothing about blanks. Three of the five after the p belong to the line, two to the
    // name.
    ASSERT_EQ(table.lines[0], "100000p   ");
    ASSERT_EQ(table.lines[2], "150  p     lead and trail  ");
    saveHighScores(table, dir.path());
    const HighScoreLoad load = loadHighScores(dir.path());
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.table, table);
}

TEST(HighScoreSave, SuccessLeavesOnlyTheFileAndReplacesTheOldOne) {
    TempDir dir;
    // A temporary left behind by an earlier failed save is removed and made anew.
    writeBytes(dir / kHighScoreTempName, std::string(5000, 'j'));
    // The junk in the temporary is longer than a whole table, so if the save wrote over it without
    // emptying it, the tail would show up in the final bytes.
    writeBytes(dir / kHighScoreFileName, formatHighScoreFile(defaultHighScoreTable()));
    HighScoreTable table = defaultHighScoreTable();
    insertHighScore(table, 4711, "Anna Berg");
    // The table handed in already holds the entry, and the entry is handed in once more by itself.
    // The result must still hold it just once.
    EXPECT_EQ(saveHighScores(table, dir.path(), HighScoreEntry{4711, "Anna Berg"}).table, table);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
    EXPECT_EQ(readBytes(dir / kHighScoreFileName), formatHighScoreFile(table));

    // This save finds the table that the first one wrote, so both the replaced file and the new
    // one hold a real name.
    insertHighScore(table, 5, "x");
    EXPECT_EQ(saveHighScores(table, dir.path(), HighScoreEntry{5, "x"}).table, table);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
    EXPECT_EQ(loadHighScores(dir.path()).table, table);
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
    // Written with the {dir} mark, as the folder's path is not known until the test runs; inFolder
    // fills it in.
    std::string message;
    // The names the folder holds afterwards.
    std::set<std::string> namesAfter;
};

// Everything under a path, names and file bytes, to show nothing changed.
std::vector<std::string> snapshot(const fs::path& path) {
    std::vector<std::string> items;
    // Links are looked at first because is_directory follows them, and on a link that leads round
    // in a ring it would throw.
    if (fs::is_symlink(path)) {
        items.push_back("a link to " + fs::read_symlink(path).string());
    } else if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            items.push_back(entry.path().lexically_relative(path).string());
            if (entry.is_regular_file()) {
                items.push_back(readBytes(entry.path()));
            }
        }
        // A directory iterator gives its entries in no fixed order, so two snapshots can be
        // compared only once sorted.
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
                // With a file inside, neither unlink nor rmdir can clear the name, so creating the
                // temporary runs into EEXIST.
                fs::create_directory(dir / kHighScoreTempName);
                writeBytes(dir / kHighScoreTempName / "keep", "keep");
            },
            "Cannot create {dir}/vindle4.$$$: " + errorText(EEXIST),
            {kHighScoreFileName, kHighScoreTempName},
        },
        {
            "the table may be read but not written: it stays as it is",
            [](const fs::path& dir) {
                // A rename asks for write permission on the folder, not on the file it replaces,
                // so the save has to look at the file's own permissions or it would swap a
                // read-only table without a word.
                fs::permissions(dir / kHighScoreFileName,
                                fs::perms::owner_read | fs::perms::group_read |
                                    fs::perms::others_read);
            },
            "{dir}/Vindle4.qwe is read-only: the high scores are not saved",
            {kHighScoreFileName},
        },
        {
            "the table is a link that leads round in a ring",
            [](const fs::path& dir) {
                fs::remove(dir / kHighScoreFileName);
                // The table leads to "ring" and "ring" leads back to the table, so following them
                // ends in ELOOP instead of a file.
                fs::create_symlink("ring", dir / kHighScoreFileName);
                fs::create_symlink(kHighScoreFileName, dir / "ring");
            },
            "Cannot follow {dir}/Vindle4.qwe: " + errorText(ELOOP),
            {kHighScoreFileName, "ring"},
        },
    };
    for (const auto& fault : faults) {
        TempDir dir;
        writeBytes(dir / kHighScoreFileName, formatHighScoreFile(tableWithNames()));
        fault.spoil(dir.path());
        // Taken after the folder is spoiled, since it is the spoiled state that the failed save
        // has to leave alone.
        const auto before = snapshot(dir / kHighScoreFileName);
        try {
            saveHighScores(defaultHighScoreTable(), dir.path(), HighScoreEntry{500, "new"});
            ADD_FAILURE() << fault.what << ": no exception";
        } catch (const std::runtime_error& e) {
            // The type alone says little, as the standard library's system and file system errors
            // are runtime errors too. The exact text shows that the save stopped for the expected
            // reason.
            EXPECT_EQ(std::string(e.what()), inFolder(fault.message, dir.path())) << fault.what;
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
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open the folder " + (dir / "gone").string() + ": " + errorText(ENOENT));
    }
    // A save must not make the missing folder on its own.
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
        // Only the soft limit goes down. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        lowered.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // A copy would put the old limit and handler back a second time, at a moment of its own.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // The limit goes back before the signal handler, so there is no moment at which a low limit
    // could meet the default, deadly signal.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    bool ok() const { return ok_; }

  private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
    // Stays false unless the lower limit was accepted; a test has to check it, or its write would
    // simply succeed.
    bool ok_ = false;
};

TEST(HighScoreSave, AFailedWriteThrowsAndRemovesTheTemporary) {
    TempDir dir;
    const std::string old = formatHighScoreFile(tableWithNames());
    // Written before the limit is lowered, as the limit holds for every file this process writes.
    writeBytes(dir / kHighScoreFileName, old);
    // Stays empty if the save does not throw, and then the comparison below fails, so no separate
    // failure call is needed.
    std::string message;
    {
        // The first few bytes go in, the rest of the file does not fit.
        FileSizeLimit limit(16);
        // Sixteen bytes hold the first four score lines, 14 bytes together, then the 7 and its CR.
        // The write thus stops in the middle of a line end.
        ASSERT_TRUE(limit.ok());
        try {
            saveHighScores(defaultHighScoreTable(), dir.path());
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
    }
    // Checked after the limit is lifted, because a failure report written to a file would run into
    // it as well.
    EXPECT_EQ(message, inFolder("Cannot write {dir}/vindle4.$$$: ", dir.path()) + errorText(EFBIG));
    EXPECT_EQ(readBytes(dir / kHighScoreFileName), old);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
}

TEST(HighScoreSave, AReadOnlyFolderThrows) {
    // Permission bits do not hold back root, so the folder is made and used inside asOrdinaryUser.
    vindle_testing::asOrdinaryUser([] {
        TempDir dir;
        const std::string old = formatHighScoreFile(tableWithNames());
        writeBytes(dir / kHighScoreFileName, old);
        // Without the write bit the old table can still be found and read, but no new name can be
        // made, so the save fails at the temporary.
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        try {
            saveHighScores(defaultHighScoreTable(), dir.path());
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      inFolder("Cannot create {dir}/vindle4.$$$: ", dir.path()) + errorText(EACCES));
        }
        // Write permission comes back whether or not the save threw, as nothing in the folder
        // could be deleted without it.
        fs::permissions(dir.path(), fs::perms::owner_all);
        EXPECT_EQ(readBytes(dir / kHighScoreFileName), old);
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
    });
}

TEST(HighScoreSave, AFolderThatCannotBeFlushedAfterTheRenameIsNoFailure) {
    TempDir dir;
    writeBytes(dir / kHighScoreFileName, formatHighScoreFile(defaultHighScoreTable()));
    HighScoreTable table = defaultHighScoreTable();
    insertHighScore(table, 4711, "Anna Berg");
    {
        testing::Fault fault(testing::FaultKind::FolderSync, EIO);
        // The new table already stands under its name when the folder is flushed. Throwing here
        // would report a save as failed although its result is in place.
        EXPECT_NO_THROW(saveHighScores(table, dir.path(), HighScoreEntry{4711, "Anna Berg"}));
    }
    EXPECT_EQ(readBytes(dir / kHighScoreFileName), formatHighScoreFile(table));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
}

// What stood under the file's name before a save that keeps it.
struct OldFile {
    const char* what;
    std::function<void(const fs::path&)> make;
    // Checks that the kept name holds the same thing.
    std::function<void(const fs::path&)> check;
};

// Opening a pipe for reading normally waits for a writer, and /dev/zero has no end, so a save that
// tried to read either of them through would hang in the test. The link has to be kept as a link,
// not as a copy of what it leads to.
std::vector<OldFile> oldFiles() {
    return {
        {"a broken file", [](const fs::path& f) { writeBytes(f, "broken\r\n"); },
         [](const fs::path& k) { EXPECT_EQ(readBytes(k), "broken\r\n"); }},
        {"a file that could not be read",
         [](const fs::path& f) {
             writeBytes(f, "unread");
             fs::permissions(f, fs::perms::none);
         },
         [](const fs::path& k) {
             EXPECT_EQ(fs::status(k).permissions() & fs::perms::all, fs::perms::none);
             // Without read permission the bytes may be out of reach, so the size stands in for
             // them: "unread" is six bytes long.
             EXPECT_EQ(fs::file_size(k), 6u);
         }},
        {"a folder with a file in it",
         [](const fs::path& f) {
             fs::create_directory(f);
             writeBytes(f / "inside", "inside");
         },
         [](const fs::path& k) { EXPECT_EQ(readBytes(k / "inside"), "inside"); }},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         [](const fs::path& k) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(k))); }},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         [](const fs::path& k) { EXPECT_EQ(fs::read_symlink(k), "/dev/zero"); }},
    };
}

TEST(HighScoreSave, AFileThatWasNotReadIsKeptBeforeTheNewTableReplacesIt) {
    for (const auto& old : oldFiles()) {
        TempDir dir;
        old.make(dir / kHighScoreFileName);
        // The empty braces mean no entry of its own, and the last argument is the name proposed
        // for the old file. The name really used comes back in keptAs.
        EXPECT_EQ(saveHighScores(tableWithNames(), dir.path(), {}, "Vindle4.qwe.bak").keptAs,
                  "Vindle4.qwe.bak")
            << old.what;
        EXPECT_EQ(readBytes(dir / kHighScoreFileName), formatHighScoreFile(tableWithNames()))
            << old.what;
        old.check(dir / "Vindle4.qwe.bak");
        EXPECT_EQ(namesIn(dir.path()),
                  (std::set<std::string>{kHighScoreFileName, "Vindle4.qwe.bak"}))
            << old.what;
    }
}

TEST(HighScoreSave, AKeptFileNeverReplacesAnEarlierOne) {
    TempDir dir;
    writeBytes(dir / kHighScoreFileName, "second");
    // Taken since start-up, when the name was chosen.
    writeBytes(dir / "Vindle4.qwe.bak", "first");
    // The proposed name is taken, so the save moves on to the next one. The numbering goes from no
    // number straight to 2.
    EXPECT_EQ(saveHighScores(tableWithNames(), dir.path(), {}, "Vindle4.qwe.bak").keptAs,
              "Vindle4.qwe.bak2");
    EXPECT_EQ(readBytes(dir / "Vindle4.qwe.bak"), "first");
    EXPECT_EQ(readBytes(dir / "Vindle4.qwe.bak2"), "second");

    // With every name taken the save fails and changes nothing.
    writeBytes(dir / kHighScoreFileName, "third");
    // The bare name and number 2 are there from the first half of the test, so 3 to 99 fills the
    // whole range of 99 names.
    for (int n = 3; n <= 99; ++n) writeBytes(dir / ("Vindle4.qwe.bak" + std::to_string(n)), "x");
    const auto before = namesIn(dir.path());
    try {
        saveHighScores(tableWithNames(), dir.path(), {}, "Vindle4.qwe.bak3");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot keep the unreadable Vindle4.qwe: Vindle4.qwe.bak "
                                         "to Vindle4.qwe.bak99 are all taken");
    }
    EXPECT_EQ(readBytes(dir / kHighScoreFileName), "third");
    EXPECT_EQ(namesIn(dir.path()), before);
}

TEST(HighScoreSave, AFileGoneSinceStartUpLeavesNothingToKeep) {
    TempDir dir;
    // An empty keptAs says that nothing was kept, although a name was proposed; that is no reason
    // to refuse the save.
    EXPECT_EQ(saveHighScores(tableWithNames(), dir.path(), {}, "Vindle4.qwe.bak").keptAs, "");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
}

TEST(HighScoreSave, AFailedReplaceAfterKeepingPutsEverythingBack) {
    TempDir dir;
    writeBytes(dir / kHighScoreFileName, "broken");
    {
        testing::Fault fault(testing::FaultKind::Rename, EIO);
        EXPECT_THROW(saveHighScores(tableWithNames(), dir.path(), {}, "Vindle4.qwe.bak"),
                     std::runtime_error);
    }
    // The old content is back under its own name, and the set of names shows that both the kept
    // name and the temporary are gone.
    EXPECT_EQ(readBytes(dir / kHighScoreFileName), "broken");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
}

TEST(HighScoreSave, TenOfTheLongestNamesStayInsideWhatTheReaderTakes) {
    // Two bytes in the game's text, one in the file.
    std::string name;
    for (std::size_t k = 0; k < kMaxNameLength; ++k) name += "\u00FF";
    HighScoreTable table = defaultHighScoreTable();
    for (int i = 0; i < 10; ++i) insertHighScore(table, -2147483647 - 1, name);
    TempDir dir;
    saveHighScores(table, dir.path());
    EXPECT_LT(fs::file_size(dir / kHighScoreFileName), kHighScoreFileLimit / 4);
    const HighScoreLoad load = loadHighScores(dir.path());
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.table, table);
}

} // namespace
} // namespace scores
