// The high-score save through the game's own library on Windows, in a
// folder with the player's letters: a saved table reads back, what cannot
// be read is kept aside, a table another program holds is waited for or
// said to be held (never taken for a broken one), and every message names the folder as the player named it.
#include "engine/platform/PathText.h"
#include "engine/toolkit/CodePage.h"
#include "game/highscores/HighScoreFile.h"
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace scores;
using wintest::PlayersFolder;

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(platform::textOf(entry.path().filename()));
    return names;
}

HighScoreTable withEntry(std::int32_t score, const std::string& name) {
    HighScoreTable table = defaultHighScoreTable();
    insertHighScore(table, score, name);
    return table;
}

// What the save threw, or "" when it saved.
std::string saveSays(const HighScoreTable& own, const fs::path& dir,
                     const std::optional<HighScoreEntry>& entry = std::nullopt) {
    try {
        saveHighScores(own, dir, entry);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

class WinHighScores : public ::testing::Test {
  protected:
    PlayersFolder folder;
    const fs::path table = folder / kHighScoreFileName;
    std::string shownFolder() const { return platform::textOf(folder.path()); }
    // The folder empty again, for the next case.
    void clear() const {
        for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove(entry.path());
    }
    // What the save says of a table another program holds.
    std::string heldMessage() const {
        return shownFolder() +
               "\\Vindle4.qwe is held open by another program (a virus scanner or a backup, "
               "perhaps): nothing in it is lost, but the high scores are not saved yet; try "
               "again in a moment";
    }
};

TEST_F(WinHighScores, ASavedTableReadsBack) {
    // The name in the code page's letters, as the name entry takes them.
    const HighScoreTable own = withEntry(4711, "\xC3\x85sa \xE2\x82\xAC");
    saveHighScores(own, folder.path());
    const HighScoreLoad load = loadHighScores(folder.path());
    EXPECT_TRUE(load.error.empty()) << load.error;
    EXPECT_EQ(load.table.scores, own.scores);
    EXPECT_EQ(load.table.lines, own.lines);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{kHighScoreFileName});
    // The file holds the code page's bytes: Å is 0xC5, the euro 0x80.
    EXPECT_NE(wintest::readFile(table)->find("\xC5sa \x80"), std::string::npos);
}

TEST_F(WinHighScores, ALaterSavePutsItsEntryIntoTheTableAsItStands) {
    saveHighScores(withEntry(500, "first"), folder.path());
    saveHighScores(withEntry(900, "second"), folder.path(), HighScoreEntry{900, "second"});
    const HighScoreLoad load = loadHighScores(folder.path());
    EXPECT_EQ(load.table.scores[0], 900);
    EXPECT_EQ(load.table.scores[1], 500);
}

TEST_F(WinHighScores, AnUnreadableTableIsKeptAside) {
    const std::string broken = "not a table\r\n";
    wintest::writeFile(table, broken);
    const HighScoreLoad load = loadHighScores(folder.path());
    ASSERT_FALSE(load.error.empty());
    EXPECT_EQ(load.keepAs, "Vindle4.qwe.bak");
    const HighScoreSave saved =
        saveHighScores(withEntry(300, "after"), folder.path(), std::nullopt, load.keepAs);
    EXPECT_EQ(saved.keptAs, "Vindle4.qwe.bak");
    EXPECT_EQ(wintest::readFile(folder / "Vindle4.qwe.bak"), broken);
    const HighScoreLoad again = loadHighScores(folder.path());
    EXPECT_TRUE(again.error.empty()) << again.error;
    EXPECT_EQ(again.table.scores, withEntry(300, "after").scores);
    EXPECT_EQ(namesIn(folder.path()),
              (std::set<std::string>{kHighScoreFileName, "Vindle4.qwe.bak"}));
}

TEST_F(WinHighScores, AReadOnlyTableIsNotReplacedAndTheMessageNamesTheFolder) {
    saveHighScores(defaultHighScoreTable(), folder.path());
    const auto before = wintest::readFile(table);
    ::SetFileAttributesW(table.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string said = saveSays(withEntry(1000, "x"), folder.path());
    EXPECT_EQ(said, shownFolder() + "\\Vindle4.qwe is read-only: the high scores are not saved");
    EXPECT_NE(said.find("\\\xC3\x85sa's spel\\"), std::string::npos) << said;
    // Every letter of it has its glyph in the message box: Å among them.
    for (std::size_t at = 0; at < said.size();) {
        std::size_t n = 0;
        const char32_t c = tk::decodeUtf8(std::string_view(said).substr(at), n);
        EXPECT_GE(tk::codePageByteOf(c), 0) << "U+" << std::hex << std::uint32_t(c);
        at += n;
    }
    EXPECT_EQ(wintest::readFile(table), before);
}

TEST_F(WinHighScores, ATableHeldAMomentIsSavedOnceLetGo) {
    saveHighScores(defaultHighScoreTable(), folder.path());
    const wintest::HeldFile scanner(table, std::chrono::milliseconds(200));
    ASSERT_TRUE(scanner.held());
    std::string said;
    try {
        saveHighScores(withEntry(1000, "held"), folder.path(), HighScoreEntry{1000, "held"});
    } catch (const std::runtime_error& e) {
        said = e.what();
    }
    EXPECT_EQ(said, "");
    EXPECT_EQ(loadHighScores(folder.path()).table.scores[0], 1000);
}

TEST_F(WinHighScores, ATableHeldThroughoutIsReportedAndNotLost) {
    saveHighScores(withEntry(700, "kept"), folder.path());
    const auto before = wintest::readFile(table);
    std::string said;
    {
        // Shared for reading, as an editor that keeps the file open does:
        // the save reads it, but cannot put the new table in its place.
        const HANDLE editor = ::CreateFileW(table.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(editor, INVALID_HANDLE_VALUE);
        said = saveSays(withEntry(1000, "lost?"), folder.path());
        ::CloseHandle(editor);
    }
    EXPECT_EQ(said, heldMessage());
    EXPECT_EQ(wintest::readFile(table), before);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{kHighScoreFileName});
}

// Another program holds the table for a moment at the save (a scanner
// looking at it, for longer than a second), while it holds an entry another
// game saved after this one started: that entry stays, this one joins it,
// and nothing goes aside.
TEST_F(WinHighScores, ATableAnotherProgramHoldsAMomentGetsTheEntryBesideTheOthers) {
    const struct {
        const char* holder;
        DWORD sharing;
    } holders[] = {{"no sharing", 0}, {"shared for reading", FILE_SHARE_READ}};
    for (const auto& h : holders) {
        SCOPED_TRACE(h.holder);
        saveHighScores(withEntry(800, "other game"), folder.path());
        const HighScoreTable own = withEntry(1000, "mine");
        std::string said = "held?";
        {
            wintest::HoldingProgram scanner(table, h.sharing, std::chrono::milliseconds(1500));
            ASSERT_TRUE(scanner.held());
            said = saveSays(own, folder.path(), HighScoreEntry{1000, "mine"});
            EXPECT_EQ(scanner.letGo(), 0);
        }
        EXPECT_EQ(said, "");
        const HighScoreLoad load = loadHighScores(folder.path());
        EXPECT_TRUE(load.error.empty()) << load.error;
        EXPECT_EQ(load.table.scores[0], 1000);
        EXPECT_EQ(load.table.scores[1], 800);
        EXPECT_EQ(load.table.lines[1], makeListLine(800, "other game"));
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{kHighScoreFileName});
        clear();
    }
}

// Held through the whole save, the table, good or broken, is said to be
// held: it is never called unreadable, nothing is kept aside, and it is
// left as it was.
TEST_F(WinHighScores, ATableAnotherProgramHoldsThroughoutIsSaidToBeHeldAndLeftAlone) {
    const std::string good = formatHighScoreFile(withEntry(800, "other game"));
    const struct {
        const char* table;
        std::string bytes;
        DWORD sharing;
    } cases[] = {
        {"a good table, no sharing", good, 0},
        {"a good table, shared for reading", good, FILE_SHARE_READ},
        {"a broken table, no sharing", "not a table\r\n", 0},
        {"a broken table, shared for reading", "not a table\r\n", FILE_SHARE_READ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        wintest::writeFile(table, c.bytes);
        std::string said;
        {
            wintest::HoldingProgram editor(table, c.sharing, std::chrono::minutes(1));
            ASSERT_TRUE(editor.held());
            said = saveSays(withEntry(1000, "mine"), folder.path(), HighScoreEntry{1000, "mine"});
            EXPECT_EQ(editor.letGo(), 0);
        }
        EXPECT_EQ(said, heldMessage());
        EXPECT_EQ(wintest::readFile(table), c.bytes);
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{kHighScoreFileName});
        clear();
    }
}

// Held at start-up, the table is read again at the save: it is no broken
// table, and no name is promised for keeping it.
TEST_F(WinHighScores, ATableHeldAtStartUpIsReadAgainAtTheSave) {
    saveHighScores(withEntry(800, "other game"), folder.path());
    HighScoreLoad load;
    {
        wintest::HoldingProgram backup(table, 0, std::chrono::minutes(1));
        ASSERT_TRUE(backup.held());
        load = loadHighScores(folder.path());
    }
    EXPECT_EQ(load.error, "Cannot read Vindle4.qwe: another program holds it open");
    EXPECT_TRUE(load.readAgain);
    EXPECT_EQ(load.keepAs, "");
    saveHighScores(withEntry(1000, "mine"), folder.path(), HighScoreEntry{1000, "mine"},
                   load.keepAs);
    const HighScoreLoad after = loadHighScores(folder.path());
    EXPECT_EQ(after.table.scores[0], 1000);
    EXPECT_EQ(after.table.scores[1], 800);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{kHighScoreFileName});
}

TEST_F(WinHighScores, AMissingFolderIsNamedInThePlayersLetters) {
    const fs::path gone = folder / "gone";
    const std::string said = saveSays(defaultHighScoreTable(), gone);
    EXPECT_EQ(said.rfind("Cannot open the folder " + platform::textOf(gone) + ": ", 0), 0u)
        << said;
}

// Wine follows the host's links out of sight; the save finds where they
// lead, as on Linux, and the link stays a link.
TEST_F(WinHighScores, ATableThatIsAHostLinkIsSavedWhereItLeads) {
    const fs::path real = folder / "real.qwe";
    wintest::writeFile(real, formatHighScoreFile(defaultHighScoreTable()));
    const wintest::HostLink link(table, "real.qwe");
    if (!link.planted()) GTEST_SKIP() << "no host here to plant a link";
    saveHighScores(withEntry(2000, "through"), folder.path(), HighScoreEntry{2000, "through"});
    EXPECT_EQ(wintest::readFile(real), formatHighScoreFile(withEntry(2000, "through")));
    EXPECT_EQ(wintest::readFile(table), wintest::readFile(real));
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{kHighScoreFileName, "real.qwe"}));
    // The link is still there: a second save goes the same way.
    saveHighScores(withEntry(3000, "again"), folder.path(), HighScoreEntry{3000, "again"});
    EXPECT_EQ(loadHighScores(folder.path()).table.scores[0], 3000);
    EXPECT_EQ(wintest::readFile(table), wintest::readFile(real));
}

} // namespace
