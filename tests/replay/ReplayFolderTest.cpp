// The replays kept beside the table: the last game's, and the game behind
// each rank, following the table as it changes; written whole or not at
// all, loud where they cannot be, and never at the table's cost.
#include "tests/replay/Sessions.h"

#include "game/VerifyReplay.h"
#include "game/replay/Bytes.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayFolder.h"
#include "game/replay/RulesVersion.h"
#include "tests/support/FreshFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace vk = tk::vk;
using replay_tests::Recorded;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A replay file standing for a game that entered score under name.
std::string entered(std::int32_t score, const std::string& name) {
    replay::Replay r;
    r.rulesVersion = replay::kRulesVersion;
    r.programVersion = "1.0";
    r.end = replay::End::NameEntered;
    r.score = score;
    r.name = name;
    r.stream = name; // tells the files apart
    return replay::encode(r);
}

struct Folder : ::testing::Test {
    fs::path dir = testing_support::makeFreshFolder("vindle-replays-");
    ~Folder() override { fs::remove_all(dir); }
    fs::path replays() const { return dir / replay::kReplayFolderName; }
    fs::path rank(int r) const { return replays() / replay::rankReplayName(r); }
    // Each rank's kept entry, "" where none is kept.
    std::vector<std::string> ranks() const {
        std::vector<std::string> out;
        for (int r = 1; r <= 10; ++r) {
            const auto e = fs::exists(rank(r)) ? replay::keptEntry(readAll(rank(r))) : std::nullopt;
            out.push_back(e ? std::to_string(e->score) + " " + e->name : "");
        }
        return out;
    }
    // A game enters the table, which is then saved and its replays kept.
    void enter(world::HighScoreTable& t, std::int32_t score, const std::string& name) {
        world::insertHighScore(t, score, name);
        replay::ReplayFolder(dir).keepRanked(entered(score, name), t, {score, name});
    }
};

TEST_F(Folder, TheLastGameReplacesTheLastOneWhole) {
    replay::ReplayFolder f(dir);
    f.keepLast("first");
    EXPECT_EQ(readAll(replays() / replay::kLastReplayName), "first");
    f.keepLast("second");
    EXPECT_EQ(readAll(replays() / replay::kLastReplayName), "second");
    EXPECT_FALSE(fs::exists(replays() / replay::kReplayTempName));
    EXPECT_EQ(std::distance(fs::directory_iterator(replays()), fs::directory_iterator()), 1);
}

TEST_F(Folder, TheRanksFollowTheTableAsItChanges) {
    world::HighScoreTable t = world::defaultHighScoreTable();
    enter(t, 500, "Ann");
    EXPECT_EQ(ranks(), (std::vector<std::string>{"500 Ann", "", "", "", "", "", "", "", "", ""}));
    enter(t, 900, "Bo");
    enter(t, 700, "Cy");
    EXPECT_EQ(ranks(),
              (std::vector<std::string>{"900 Bo", "700 Cy", "500 Ann", "", "", "", "", "", "", ""}));
    // An equal score goes below the older one; the same line twice too.
    enter(t, 700, "Cy");
    EXPECT_EQ(ranks(), (std::vector<std::string>{"900 Bo", "700 Cy", "700 Cy", "500 Ann", "", "",
                                                 "", "", "", ""}));
    EXPECT_EQ(readAll(rank(3)), entered(700, "Cy"));
    // The game's own is also the last.
    EXPECT_EQ(readAll(replays() / replay::kLastReplayName), entered(700, "Cy"));
    // Ten more push the oldest entries out of the table: their replays go.
    for (int i = 0; i < 10; ++i) enter(t, 1000 + i, std::string(1, 'N') += char('0' + i));
    EXPECT_EQ(ranks(), (std::vector<std::string>{"1009 N9", "1008 N8", "1007 N7", "1006 N6",
                                                 "1005 N5", "1004 N4", "1003 N3", "1002 N2",
                                                 "1001 N1", "1000 N0"}));
    EXPECT_FALSE(fs::exists(replays() / replay::kReplayTempName));
}

TEST_F(Folder, ATableSavedByAnotherGameMovesTheRanksItsEntriesPushDown) {
    world::HighScoreTable t = world::defaultHighScoreTable();
    enter(t, 300, "Mine");
    // Another game, with no replays of its own, saved two better entries.
    world::insertHighScore(t, 800, "Theirs");
    world::insertHighScore(t, 600, "Theirs too");
    enter(t, 400, "Mine again");
    EXPECT_EQ(ranks(), (std::vector<std::string>{"", "", "400 Mine again", "300 Mine", "", "", "",
                                                 "", "", ""}));
}

TEST_F(Folder, AReplayOfOtherRulesKeepsItsRankAndOneThatIsNoReplayGoes) {
    world::HighScoreTable t = world::defaultHighScoreTable();
    enter(t, 300, "Old");
    // Recorded under the rules before these: its head says so, its sum agrees.
    std::string old = readAll(rank(1));
    old[10] = char(replay::kRulesVersion + 7);
    old.resize(old.size() - 4);
    replay::ByteWriter{old}.fixed(replay::crc32(old), 4);
    std::ofstream(rank(1), std::ios::binary) << old;
    std::ofstream(rank(5), std::ios::binary) << "not a replay";
    enter(t, 900, "New");
    EXPECT_EQ(ranks(), (std::vector<std::string>{"900 New", "300 Old", "", "", "", "", "", "", "",
                                                 ""}));
    EXPECT_EQ(readAll(rank(2)), old);
    EXPECT_FALSE(fs::exists(rank(5)));
}

TEST_F(Folder, AFolderThatCannotHoldThemIsSaidByName) {
    std::ofstream(replays()) << "a file where the folder would be";
    replay::ReplayFolder f(dir);
    try {
        f.keepLast("x");
        FAIL() << "kept in a file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("replays"), std::string::npos) << e.what();
    }
    world::HighScoreTable t = world::defaultHighScoreTable();
    EXPECT_THROW(f.keepRanked("x", t, {1, "a"}), std::runtime_error);
}

// ---- through the game ----

TEST(KeptByTheGame, ANameEnteredKeepsTheLastGameAndItsRank) {
    Recorded g;
    g.key(vk::F1);
    replay_tests::eatFor(g, 200);
    replay_tests::crashToGameOver(g);
    g.type("Ann");
    g.key(vk::Return);
    ASSERT_FALSE(g.app.messageShowing()) << g.app.currentMessage();
    const fs::path replays = g.folder.path() / replay::kReplayFolderName;
    const fs::path last = replays / replay::kLastReplayName, first = replays / "rank-01.vrp";
    ASSERT_TRUE(fs::exists(last));
    ASSERT_TRUE(fs::exists(first));
    EXPECT_EQ(readAll(last), readAll(first));
    EXPECT_EQ(replay::verifyFile(first).status, 0) << replay::verifyFile(first).error;
    // The table's file is the table's, as it always was.
    EXPECT_EQ(readAll(g.folder.path() / scores::kHighScoreFileName),
              scores::formatHighScoreFile(g.form.HighScores));

    // A second game, short of the table: the last game only.
    g.key(vk::F2);
    g.key(vk::F6);
    EXPECT_NE(readAll(last), readAll(first));
    EXPECT_EQ(replay::readReplayFile(last).replay.end, replay::End::Quit);
    EXPECT_EQ(replay::verifyFile(last).status, 0);
}

TEST(KeptByTheGame, AReplayThatCannotBeKeptIsSaidAndTheTableIsSavedAllTheSame) {
    Recorded g;
    std::ofstream(g.folder.path() / replay::kReplayFolderName) << "in the way";
    g.key(vk::F1);
    replay_tests::eatFor(g, 200);
    replay_tests::crashToGameOver(g);
    g.type("Bo");
    g.key(vk::Return);
    ASSERT_TRUE(g.app.messageShowing());
    EXPECT_EQ(g.app.currentMessage().rfind("The replay of this game was not kept: ", 0), 0u)
        << g.app.currentMessage();
    // The entry is saved and the name entry closed as after any save.
    const scores::HighScoreLoad saved = scores::loadHighScores(g.folder.path());
    EXPECT_EQ(saved.table, g.form.HighScores);
    EXPECT_NE(saved.table.lines[0].find("Bo"), std::string::npos);
    EXPECT_FALSE(g.form.SavePending);
    EXPECT_FALSE(g.form.HighText->enabled());
}

// The boxes that say a replay was not kept, in the order shown.
std::vector<std::string> notKeptBoxes(const tk::Application& app) {
    std::vector<std::string> out;
    for (const std::string& m : app.messageLog())
        if (m.rfind("The replay of this game was not kept: ", 0) == 0) out.push_back(m);
    return out;
}

// The lines on standard error that say a replay was not kept.
int notKeptLines(const std::string& err) {
    int n = 0;
    for (std::size_t at = err.find("was not kept: "); at != std::string::npos;
         at = err.find("was not kept: ", at + 1))
        ++n;
    return n;
}

testing_game::Cell headOf(Recorded& g) {
    const tk::Image& head = *g.w().Worm1[0].Sprite;
    return {head.left(), head.top()};
}

TEST(KeptByTheGame, AReplayNotKeptNeverStopsTheNextGame) {
    Recorded g{1000, false};
    g.fullTable();
    g.start(1024, 768);
    std::ofstream(g.folder.path() / replay::kReplayFolderName) << "in the way";
    g.key(vk::F1);
    replay_tests::eatFor(g, 50);
    // F2 in mid-game: the first game's replay cannot be kept, and the
    // second starts at once with no box over it.
    testing::internal::CaptureStderr();
    g.key(vk::F2);
    const std::string toldAtF2 = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(g.app.messageShowing()) << g.app.currentMessage();
    EXPECT_EQ(g.w().GameMode, world::gmBlueWorm);
    EXPECT_TRUE(g.form.MainTimer.enabled());
    EXPECT_EQ(notKeptLines(toldAtF2), 0) << toldAtF2;
    // The arrows steer it: the worm turns up, then left.
    g.advance(300);
    g.key(vk::Up);
    EXPECT_EQ(g.w().Direction1, world::dirUp);
    testing_game::Cell was = headOf(g);
    g.advance(100);
    EXPECT_EQ(headOf(g).left, was.left);
    EXPECT_NE(headOf(g).top, was.top);
    g.key(vk::Left);
    EXPECT_EQ(g.w().Direction1, world::dirLeft);
    was = headOf(g);
    g.advance(100);
    EXPECT_EQ(headOf(g).top, was.top);
    EXPECT_NE(headOf(g).left, was.left);
    ASSERT_FALSE(g.app.messageShowing()) << g.app.currentMessage();

    // The game over is no game in play: the box says it there, once, and
    // the second game's replay, not kept either, only on standard error.
    testing::internal::CaptureStderr();
    replay_tests::crashToGameOver(g);
    const std::string toldAtGameOver = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(g.app.messageShowing());
    EXPECT_TRUE(g.form.GameOverText->visible());
    EXPECT_FALSE(g.form.MainTimer.enabled());
    ASSERT_EQ(notKeptBoxes(g.app).size(), 1u);
    EXPECT_EQ(notKeptLines(toldAtGameOver), 2) << toldAtGameOver;
    g.app.dismissMessage();

    // Never again this run: a third game left by F3 and over opens no box.
    g.key(vk::F1);
    replay_tests::eatFor(g, 20);
    g.key(vk::F3);
    replay_tests::crashToGameOver(g);
    g.advance(1000);
    EXPECT_FALSE(g.app.messageShowing()) << g.app.currentMessage();
    EXPECT_EQ(notKeptBoxes(g.app).size(), 1u);
}

TEST(KeptByTheGame, AReplayNotKeptIsSaidAtTheNextNameEntry) {
    Recorded g;
    std::ofstream(g.folder.path() / replay::kReplayFolderName) << "in the way";
    g.key(vk::F1);
    replay_tests::eatFor(g, 50);
    g.key(vk::F4);
    EXPECT_FALSE(g.app.messageShowing()) << g.app.currentMessage();
    g.key(vk::F1);
    EXPECT_FALSE(g.app.messageShowing()) << g.app.currentMessage();
    replay_tests::eatFor(g, 200);
    // As the name entry opens, before a letter of the name is typed.
    replay_tests::crashToGameOver(g);
    ASSERT_TRUE(g.form.HighText->enabled());
    ASSERT_TRUE(g.app.messageShowing());
    EXPECT_EQ(notKeptBoxes(g.app).size(), 1u);
    // Its answer gives the name field back.
    g.key(vk::Return);
    ASSERT_FALSE(g.app.messageShowing());
    g.type("Flo");
    g.key(vk::Return);
    EXPECT_NE(g.form.HighScores.lines[0].find("Flo"), std::string::npos);
    EXPECT_EQ(notKeptBoxes(g.app).size(), 1u);
}

TEST(KeptByTheGame, AReplayNotKeptAtQuitIsSaidOnStandardError) {
    Recorded g;
    std::ofstream(g.folder.path() / replay::kReplayFolderName) << "in the way";
    g.key(vk::F1);
    replay_tests::eatFor(g, 50);
    g.key(vk::F2);
    // The first game's word still waits; quitting, both are said where the
    // player still reads them, and no box opens over a window going away.
    testing::internal::CaptureStderr();
    g.app.closeRequested();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(g.app.terminated());
    EXPECT_EQ(notKeptLines(told), 2) << told;
    EXPECT_TRUE(notKeptBoxes(g.app).empty());
}

TEST(KeptByTheGame, AFailedTableSaveKeepsTheGameForTheRetry) {
    Recorded g;
    g.key(vk::F1);
    replay_tests::eatFor(g, 200);
    replay_tests::crashToGameOver(g);
    g.type("Cy");
    // The table cannot be written: a folder stands where its temporary goes.
    fs::create_directory(g.folder.path() / scores::kHighScoreTempName);
    g.key(vk::Return);
    ASSERT_TRUE(g.app.messageShowing());
    g.app.dismissMessage();
    EXPECT_FALSE(fs::exists(g.folder.path() / replay::kReplayFolderName));
    fs::remove(g.folder.path() / scores::kHighScoreTempName);
    g.key(vk::Return);
    ASSERT_FALSE(g.app.messageShowing()) << g.app.currentMessage();
    const fs::path first = g.folder.path() / replay::kReplayFolderName / "rank-01.vrp";
    ASSERT_TRUE(fs::exists(first));
    EXPECT_EQ(replay::readReplayFile(first).replay.name, "Cy");
    EXPECT_EQ(replay::verifyFile(first).status, 0);
    ASSERT_EQ(g.games.size(), 1u);
}

TEST(KeptByTheGame, AGameWhoseSaveFailedIsKeptAsTheLastWhenTheGameIsQuit) {
    Recorded g;
    g.key(vk::F1);
    replay_tests::eatFor(g, 200);
    replay_tests::crashToGameOver(g);
    g.type("Di");
    fs::create_directory(g.folder.path() / scores::kHighScoreTempName);
    g.key(vk::Return);
    ASSERT_TRUE(g.app.messageShowing());
    g.app.dismissMessage();
    g.app.closeRequested();
    const fs::path last = g.folder.path() / replay::kReplayFolderName / replay::kLastReplayName;
    ASSERT_TRUE(fs::exists(last));
    EXPECT_EQ(replay::readReplayFile(last).replay.end, replay::End::NameEntered);
    EXPECT_EQ(replay::verifyFile(last).status, 0);
}

} // namespace
