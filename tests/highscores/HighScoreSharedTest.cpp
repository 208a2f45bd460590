// The table in a folder that others share: other games saving beside this one,
// other users planting links, links and permissions the player set up, and
// faults that pass.
#include "game/highscores/HighScoreFile.h"
#include "tests/highscores/FaultInjection.h"
#include "tests/highscores/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scores {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

std::string errorText(int error) {
    return std::generic_category().message(error);
}

// The state that the games in these tests have read at start: the default table with 300 on top.
// Entries of 400 and 500 go above it, which makes "Old" easy to find at index 2.
HighScoreTable startTable() {
    HighScoreTable table = defaultHighScoreTable();
    insertHighScore(table, 300, "Old");
    return table;
}

// What a game's table is after its own entry, before it saves.
HighScoreTable withEntry(HighScoreTable table, const HighScoreEntry& entry) {
    insertHighScore(table, entry.score, entry.name);
    return table;
}

// Turns the outcome into one string, so a test can compare success and failure in the same way.
// Exceptions of other types pass through and fail the test.
std::string saveError(const std::function<void()>& save) {
    try {
        save();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

TEST(HighScoreShared, TwoGamesSavingOneAfterTheOtherBothKeepTheirEntries) {
    TempDir dir;
    writeBytes(dir / kHighScoreFileName, formatHighScoreFile(startTable()));
    // Both games read the table at start; the later save must not undo the earlier.
    const HighScoreEntry first{500, "First"};
    const HighScoreEntry second{400, "Second"};
    saveHighScores(withEntry(startTable(), first), dir.path(), first);
    // The second game's table knows nothing of "First". Writing it out as it stands would lose
    // that entry, so the save has to put its own entry into the table it finds in the file.
    const HighScoreSave saved = saveHighScores(withEntry(startTable(), second), dir.path(), second);

    const HighScoreTable both = withEntry(withEntry(startTable(), first), second);
    EXPECT_EQ(saved.table, both);
    EXPECT_EQ(readBytes(dir / kHighScoreFileName), formatHighScoreFile(both));
    EXPECT_EQ(saved.table.lines[0], "500  p   First");
    EXPECT_EQ(saved.table.lines[1], "400  p   Second");
    EXPECT_EQ(saved.table.lines[2], "300  p   Old");
    // An entry the other game's pushed out of the table is not put back.
    const HighScoreEntry low{2, "Low"};
    HighScoreTable full = both;
    // The eight entries score 1000 to 1007 and leave 500 and 400 in the last two places, so a
    // score of 2 finds no room. The table handed in lacks all eight, and the result must still be
    // the one from the file.
    for (int i = 0; i < 8; ++i) insertHighScore(full, 1000 + i, "later");
    writeBytes(dir / kHighScoreFileName, formatHighScoreFile(full));
    EXPECT_EQ(saveHighScores(withEntry(both, low), dir.path(), low).table, full);
}

// A child process that saves one entry, so that two saves can meet.
pid_t saveInChild(const fs::path& dir, const HighScoreEntry& entry, int pausedFd = -1,
                  int goFd = -1) {
    // The fork copies whatever output is still buffered, so it is flushed first, or the child
    // could print it again.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    // The parent leaves here with the child's id, or with -1 if the fork failed, which is why the
    // callers check for a value above zero.
    if (pid != 0) return pid;
    // The exit status tells the parent what happened: 0 for a finished save, 3 for a save that
    // threw, 4 for a pipe that broke.
    int status = 0;
    {
        // Held between writing the new table and flushing it, until told to go.
        testing::Hook hook(testing::HookPoint::FileSync, [&] {
            // Without a pipe the save runs straight through.
            if (pausedFd < 0) return;
            char c = 'p';
            // One byte tells the parent that the save has reached this point; the read then blocks
            // until the parent sends a byte back.
            if (::write(pausedFd, &c, 1) != 1 || ::read(goFd, &c, 1) != 1) std::_Exit(4);
        });
        try {
            saveHighScores(withEntry(startTable(), entry), dir, entry);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the save of %s failed: %s\n", entry.name.c_str(), e.what());
            status = 3;
        }
    }
    // Leaves without unwinding. Returning would run the rest of the parent's test in the child
    // too, and the child's copy of TempDir would be torn down while the parent still uses the
    // folder.
    std::_Exit(status);
}

TEST(HighScoreShared, TwoGamesSavingAtOnceBothKeepTheirEntriesInOrder) {
    TempDir dir;
    writeBytes(dir / kHighScoreFileName, formatHighScoreFile(startTable()));
    int paused[2];
    int go[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(go), 0);
    const HighScoreEntry a{400, "A"};
    const HighScoreEntry b{500, "B"};
    const pid_t first = saveInChild(dir.path(), a, paused[1], go[0]);
    ASSERT_GT(first, 0);
    char c = 0;
    // Blocks until the first child is inside its save, so the second is certain to start in the
    // middle of it and not before.
    ASSERT_EQ(::read(paused[0], &c, 1), 1);
    // The first save stands in the middle of writing; the second starts now.
    const pid_t second = saveInChild(dir.path(), b);
    ASSERT_GT(second, 0);
    // Time enough for a save that does not wait to finish. A result of 0 from waitpid with WNOHANG
    // means that the second child is still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    EXPECT_EQ(::waitpid(second, &status, WNOHANG), 0) << "the second save did not wait";
    // Lets the first child go on, after which the second can have its turn.
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    for (const pid_t child : {first, second}) {
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    for (const int fd : {paused[0], paused[1], go[0], go[1]}) ::close(fd);

    const HighScoreLoad load = loadHighScores(dir.path());
    EXPECT_EQ(load.error, "");
    // Both entries are there although each child started from a table without the other's. The
    // order comes from the scores: B stands above A though A was saved first.
    EXPECT_EQ(load.table, withEntry(withEntry(startTable(), a), b));
    EXPECT_EQ(load.table.lines[0], "500  p   B");
    EXPECT_EQ(load.table.lines[1], "400  p   A");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
}

TEST(HighScoreShared, APlantedTemporaryIsNeverFollowed) {
    TempDir dir;
    const std::string table = formatHighScoreFile(startTable());
    const HighScoreEntry entry{500, "Mine"};
    struct Case {
        const char* what;
        bool between; // planted between the removal of the old one and the create
    };
    for (const Case c : {Case{"planted before the save", false},
                         Case{"planted again in between", true}}) {
        // Both cases run in the same folder, so the table and the victim are written afresh for
        // each.
        writeBytes(dir / kHighScoreFileName, table);
        writeBytes(dir / "victim", "someone's own file");
        std::string message;
        if (!c.between) {
            fs::create_symlink(dir / "victim", dir / kHighScoreTempName);
            message = saveError([&] { saveHighScores(startTable(), dir.path(), entry); });
            // A link left before the save is only a stale name: it goes.
            EXPECT_EQ(message, "no exception") << c.what;
            // The table handed in lacks the entry, and the file gets it all the same, because the
            // save works the entry into the table it read.
            EXPECT_EQ(readBytes(dir / kHighScoreFileName),
                      formatHighScoreFile(withEntry(startTable(), entry)))
                << c.what;
        } else {
            // Puts the link in place after the save has cleared the old name and before it makes
            // the new file, a gap that clearing the name first cannot close.
            testing::Hook hook(testing::HookPoint::AfterTempUnlink, [&] {
                fs::create_symlink(dir / "victim", dir / kHighScoreTempName);
            });
            message = saveError([&] { saveHighScores(startTable(), dir.path(), entry); });
            // The create has to insist on a new name. With O_CREAT and O_EXCL a link at that name
            // counts as existing, wherever it leads, so the open fails instead of reaching the
            // victim.
            EXPECT_EQ(message, "Cannot create " + (dir / kHighScoreTempName).string() + ": " +
                                   errorText(EEXIST))
                << c.what;
            EXPECT_EQ(readBytes(dir / kHighScoreFileName), table) << c.what;
            // Clears the planted link, so that both cases can share the check of names below.
            fs::remove(dir / kHighScoreTempName);
        }
        EXPECT_EQ(readBytes(dir / "victim"), "someone's own file") << c.what;
        // Had the link itself been renamed into place, the table would now be a link to the
        // victim.
        EXPECT_FALSE(fs::is_symlink(dir / kHighScoreFileName)) << c.what;
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{kHighScoreFileName, "victim"}))
            << c.what;
    }
}

TEST(HighScoreShared, AKeptNameThatIsALinkIsPassedByNotFollowed) {
    TempDir dir;
    writeBytes(dir / kHighScoreFileName, "broken");
    writeBytes(dir / "victim", "someone's own file");
    fs::create_symlink(dir / "victim", dir / "Vindle4.qwe.bak");
    // A link counts as a taken name whatever it leads to. Neither the link nor its target may be
    // replaced, so the old file goes to the next name.
    EXPECT_EQ(saveHighScores(startTable(), dir.path(), {}, "Vindle4.qwe.bak").keptAs,
              "Vindle4.qwe.bak2");
    EXPECT_EQ(readBytes(dir / "victim"), "someone's own file");
    EXPECT_EQ(readBytes(dir / "Vindle4.qwe.bak2"), "broken");
}

TEST(HighScoreShared, TheNewTableKeepsTheOldOnesPermissions) {
    // One mode is stricter than the common 0644, one gives the group more, and one shuts out
    // everyone else.
    for (const unsigned bits : {0600u, 0664u, 0640u}) {
        TempDir dir;
        writeBytes(dir / kHighScoreFileName, formatHighScoreFile(startTable()));
        // Set by chmod, which does not pass through the mask as the mode of a new file does.
        ASSERT_EQ(::chmod((dir / kHighScoreFileName).c_str(), bits), 0);
        // The usual mask would take the group's write bit from 0664.
        const mode_t mask = ::umask(022);
        // Under this mask a file created with 0664 ends up as 0644, so the mode asked for at
        // creation is not enough and the save has to set the permissions afterwards.
        saveHighScores(startTable(), dir.path(), HighScoreEntry{500, "x"});
        ::umask(mask);
        struct stat info {};
        ASSERT_EQ(::stat((dir / kHighScoreFileName).c_str(), &info), 0);
        // The mode field also holds the file type, which the mask of 0777 removes.
        EXPECT_EQ(info.st_mode & 0777, bits) << std::oct << bits;
        EXPECT_EQ(loadHighScores(dir.path()).table.lines[0], "500  p   x");
    }
}

TEST(HighScoreShared, ATableThatIsALinkIsSavedWhereTheLinkLeads) {
    TempDir dir;
    fs::create_directories(dir / "game");
    fs::create_directories(dir / "synced");
    writeBytes(dir / "synced" / "table.qwe", formatHighScoreFile(startTable()));
    // Two links in a row, the first one relative.
    fs::create_symlink("../middle", dir / "game" / kHighScoreFileName);
    // A relative link counts from the folder it lies in, so game/../middle is this link, and it
    // leads on to the real table by its full path.
    fs::create_symlink(dir / "synced" / "table.qwe", dir / "middle");

    const HighScoreEntry entry{500, "Through"};
    saveHighScores(startTable(), dir / "game", entry);
    EXPECT_EQ(readBytes(dir / "synced" / "table.qwe"),
              formatHighScoreFile(withEntry(startTable(), entry)));
    // A rename onto the link's own name would have put a plain file in its place and left the real
    // table old.
    EXPECT_EQ(fs::read_symlink(dir / "game" / kHighScoreFileName), "../middle");
    EXPECT_EQ(namesIn(dir / "game"), std::set<std::string>{kHighScoreFileName});
    // Neither folder may be left with a temporary, wherever the save made it.
    EXPECT_EQ(namesIn(dir / "synced"), std::set<std::string>{"table.qwe"});
    EXPECT_EQ(loadHighScores(dir / "game").table, withEntry(startTable(), entry));

    // A link that leads to nothing yet makes the table there.
    fs::remove(dir / "synced" / "table.qwe");
    // There is no table to read this time, so the one handed in is used, and the entry it already
    // holds must appear once.
    saveHighScores(withEntry(startTable(), entry), dir / "game", entry);
    EXPECT_EQ(readBytes(dir / "synced" / "table.qwe"),
              formatHighScoreFile(withEntry(startTable(), entry)));
}

TEST(HighScoreShared, ALinkAnotherUserPlantedIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a link another user owns";
    TempDir dir;
    writeBytes(dir / "victim", formatHighScoreFile(startTable()));
    fs::create_symlink(dir / "victim", dir / kHighScoreFileName);
    // Changes the owner of the link itself; a plain chown would follow it and change the victim.
    ASSERT_EQ(::lchown((dir / kHighScoreFileName).c_str(), 65534, 65534), 0);
    const std::string message = saveError(
        [&] { saveHighScores(startTable(), dir.path(), HighScoreEntry{500, "x"}); });
    EXPECT_EQ(message, (dir / kHighScoreFileName).string() +
                           " is a link that another user made: the high scores are not saved "
                           "through it");
    // The save neither writes through the link nor replaces it with a table of its own; it gives
    // up.
    EXPECT_EQ(readBytes(dir / "victim"), formatHighScoreFile(startTable()));
    // The owner of the folder may link as they like.
    ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    // The link and the folder now have the same owner, and that is enough for the save to follow
    // the link, even though the game runs as someone else.
    EXPECT_NO_THROW(saveHighScores(startTable(), dir.path(), HighScoreEntry{500, "x"}));
    EXPECT_EQ(loadHighScores(dir.path()).table.lines[0], "500  p   x");
}

TEST(HighScoreShared, TheLargestTableTheReaderTakesWithTheLongestNameReadsBack) {
    TempDir dir;
    // A long first line, above every entry so that no save pushes it out, fills
    // the file to the very limit.
    HighScoreTable table = startTable();
    // Above the 1000000 saved below, so this line stays first and the new entry goes second.
    table.scores[0] = 2000000;
    table.lines[0] = "2000000p   ";
    // Each L is one byte in the file, so adding as many as there is room brings the file to the
    // limit exactly.
    const std::size_t room = kHighScoreFileLimit - formatHighScoreFile(table).size();
    table.lines[0] += std::string(room, 'L');
    writeBytes(dir / kHighScoreFileName, formatHighScoreFile(table));
    ASSERT_EQ(fs::file_size(dir / kHighScoreFileName), kHighScoreFileLimit);
    const HighScoreLoad read = loadHighScores(dir.path());
    // A file of exactly the limit must still be read; the limit is the largest size allowed, not
    // the first one refused.
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.table, table);

    const HighScoreEntry entry{1000000, std::string(kMaxNameLength, 'N')};
    // The new line is longer than the default line it pushes out, so writing the first line in
    // full would take the file past the limit and the next load would refuse it.
    const HighScoreSave saved = saveHighScores(withEntry(table, entry), dir.path(), entry);
    EXPECT_LE(fs::file_size(dir / kHighScoreFileName), kHighScoreFileLimit);
    const HighScoreLoad back = loadHighScores(dir.path());
    EXPECT_EQ(back.error, "");
    // The table given back is the one written, with the long line already cut, so the game goes on
    // with what a later load will show.
    EXPECT_EQ(back.table, saved.table);
    EXPECT_EQ(back.table.lines[1], makeListLine(entry.score, entry.name));
    // Only the line no game could have written is cut.
    EXPECT_EQ(back.table.lines[0], table.lines[0].substr(0, kMaxListLineBytes));
}

TEST(HighScoreShared, AFaultThatPassesLeavesTheTableUnreadButNotBroken) {
    // Too many open files, too little memory, a call cut short or one to be tried again: these say
    // nothing about the table itself.
    for (const int error : {EMFILE, ENFILE, ENOMEM, EINTR, EAGAIN}) {
        TempDir dir;
        const std::string table = formatHighScoreFile(startTable());
        writeBytes(dir / kHighScoreFileName, table);
        const HighScoreEntry entry{500, "x"};
        {
            testing::Fault fault(testing::FaultKind::OpenTable, error);
            const HighScoreLoad load = loadHighScores(dir.path());
            EXPECT_EQ(load.error, "Cannot read Vindle4.qwe: " + errorText(error));
            // The load asks to be tried again and proposes no name to keep the file under, since
            // moving a sound table aside would lose it to the game.
            EXPECT_TRUE(load.readAgain) << errorText(error);
            EXPECT_EQ(load.keepAs, "") << errorText(error);
            // While it lasts, the save says so and touches nothing.
            EXPECT_EQ(saveError([&] {
                          // The game could not read the table, so it starts from the default one
                          // plus its entry. Writing that would wipe out "Old", so the save has to
                          // fail while the file is out of reach.
                          saveHighScores(withEntry(defaultHighScoreTable(), entry), dir.path(),
                                         entry);
                      }),
                      "Cannot read " + (dir / kHighScoreFileName).string() + ": " +
                          errorText(error));
            EXPECT_EQ(readBytes(dir / kHighScoreFileName), table);
        }
        // Once it has passed, the entry goes into the table that was there.
        saveHighScores(withEntry(defaultHighScoreTable(), entry), dir.path(), entry);
        // The result holds "Old" as well as the new entry, so it was built on the file and not on
        // the default table handed in.
        EXPECT_EQ(loadHighScores(dir.path()).table, withEntry(startTable(), entry))
            << errorText(error);
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{kHighScoreFileName});
    }
}

TEST(HighScoreShared, AFailedReplaceWhoseUndoFailsTooSaysWhereTheOldFileIs) {
    TempDir dir;
    // A folder cannot have a second name: keeping it moves it.
    fs::create_directories(dir / kHighScoreFileName);
    writeBytes(dir / kHighScoreFileName / "inside", "inside");
    const HighScoreEntry entry{500, "x"};
    std::string message;
    {
        // The fault lasts for the whole save, so it hits the replace and then the attempt to put
        // the old folder back.
        testing::Fault fault(testing::FaultKind::Rename, EIO);
        message = saveError([&] {
            saveHighScores(withEntry(defaultHighScoreTable(), entry), dir.path(), entry,
                           "Vindle4.qwe.bak");
        });
    }
    // The message has to carry both facts: why the replace failed, and the full path where the old
    // content can now be found.
    EXPECT_EQ(message, "Cannot replace " + (dir / kHighScoreFileName).string() +
                           " with vindle4.$$$: " + errorText(EIO) +
                           ". The Vindle4.qwe that could not be read could not be put back: it "
                           "is " +
                           (dir / "Vindle4.qwe.bak").string());
    EXPECT_EQ(readBytes(dir / "Vindle4.qwe.bak" / "inside"), "inside");
    // The temporary is gone even on this path, and no table stands under the usual name.
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"Vindle4.qwe.bak"});
    // The next save finds the name free and leaves the kept folder be.
    const HighScoreSave saved =
        saveHighScores(withEntry(defaultHighScoreTable(), entry), dir.path(), entry,
                       "Vindle4.qwe.bak");
    // Nothing stands under the table's name any more, so there is nothing to keep and the proposed
    // name goes unused, although it is taken.
    EXPECT_EQ(saved.keptAs, "");
    EXPECT_EQ(loadHighScores(dir.path()).table, withEntry(defaultHighScoreTable(), entry));
    EXPECT_EQ(readBytes(dir / "Vindle4.qwe.bak" / "inside"), "inside");
}

} // namespace
} // namespace scores
