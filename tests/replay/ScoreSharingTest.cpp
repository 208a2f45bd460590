// A saved score shared through the game's seam, with a sharer of the test's
// own: it is handed exactly the replay kept beside the table, the box says
// the wait and then the answer, and whatever the answer the table and the
// kept replays stand as the save left them. No game that is not a saved
// name entry sends anything.
#include "tests/replay/Sessions.h"

#include "game/ScoreSharing.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;
namespace vk = tk::vk;
using replay_tests::Recorded;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of a folder and beneath it, with its bytes.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).generic_string()] = readAll(e.path());
    return out;
}

// Answers as told, and notes what it was handed and what the player saw
// meanwhile.
struct FakeSharer : game::ScoreSharing {
    explicit FakeSharer(Recorded& game) : g(game) {}
    game::SharedScore share(std::string_view replay) override {
        sent.emplace_back(replay);
        boxWhileAsked.push_back(g.app.messageShowing() ? g.app.currentMessage() : "");
        framesBeforeAnswer.push_back(frames);
        filesWhileAsked = filesIn(g.folder.path());
        if (throws) throw std::runtime_error("the sharer broke down");
        return answer;
    }
    Recorded& g;
    game::SharedScore answer;
    bool throws = false;
    std::vector<std::string> sent;
    std::vector<std::string> boxWhileAsked;
    // The frames shown with "Sharing the score..." in the box.
    int frames = 0;
    std::vector<int> framesBeforeAnswer;
    std::map<std::string, std::string> filesWhileAsked;
};

// A game on the headless window with the fake as its sharer.
// With fullTable, no game here reaches the table.
struct Rig {
    Recorded g{1000, false};
    FakeSharer sharer{g};
    fs::path replays = g.folder.path() / replay::kReplayFolderName;
    explicit Rig(bool fullTable = false) {
        if (fullTable) g.fullTable();
        g.start(1024, 768);
        g.form.Sharing = &sharer;
        g.onPresent = [this] {
            if (g.app.messageShowing() && g.app.currentMessage() == game::kSharingMessage)
                ++sharer.frames;
        };
    }
    // A game from F1 to its game over, a score the default table takes.
    void playToNameEntry() {
        g.key(vk::F1);
        replay_tests::eatFor(g, 200);
        replay_tests::crashToGameOver(g);
    }
    void enter(const std::string& name) {
        g.type(name);
        g.key(vk::Return);
    }
    // The messages waiting, each closed in turn.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        while (g.app.messageShowing()) {
            out.push_back(g.app.currentMessage());
            g.app.dismissMessage();
        }
        return out;
    }
};

TEST(Sharing, TheKeptReplayIsSentAndTheAnswerShows) {
    struct Case {
        const char* what;
        game::SharedScore answer;
        std::string shown;
    };
    const Case cases[] = {
        {"a new game", {"", 3, "red", false}, "Shared: rank 3 of Red Vindle's all-time table."},
        {"one the service had",
         {"", 1, "red", true},
         "Shared before: rank 1 of Red Vindle's all-time table."},
        // Each mode's table as the start strip names it.
        {"blue", {"", 12, "blue", false}, "Shared: rank 12 of Blue Vindle's all-time table."},
        {"fruit", {"", 2, "fruit", false}, "Shared: rank 2 of Fruit Vindle's all-time table."},
        {"two", {"", 7, "two", false}, "Shared: rank 7 of the Two Players' all-time table."},
        {"a mode this game does not know",
         {"", 5, "green", false},
         "Shared: rank 5 of the all-time table."},
        {"refused",
         {"the service says: does not play out as recorded", 0, "", false},
         "Sharing failed: the service says: does not play out as recorded. The score is saved "
         "here all the same."},
        {"no rank in the answer",
         {"", 0, "red", false},
         "Sharing failed: the service gave no rank. The score is saved here all the same."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.sharer.answer = c.answer;
        r.playToNameEntry();
        r.enter("Ann");
        ASSERT_EQ(r.sharer.sent.size(), 1u);
        // The very bytes kept, as the last game and at its rank.
        EXPECT_EQ(r.sharer.sent[0], readAll(r.replays / replay::kLastReplayName));
        EXPECT_EQ(r.sharer.sent[0], readAll(r.replays / "rank-01.vrp"));
        EXPECT_EQ(replay::readReplayFile(r.replays / "rank-01.vrp").replay.name, "Ann");
        // While it waited the box said so, and the player saw it.
        EXPECT_EQ(r.sharer.boxWhileAsked, std::vector<std::string>{game::kSharingMessage});
        EXPECT_EQ(r.sharer.framesBeforeAnswer, std::vector<int>{1});
        EXPECT_EQ(r.messages(), std::vector<std::string>{c.shown});
    }
}

TEST(Sharing, AFailureLeavesTheTableAndTheReplaysAsTheSaveLeftThem) {
    struct Case {
        const char* what;
        bool throws;
    };
    for (const Case c : {Case{"the service could not be reached", false},
                         Case{"the sharer itself failed", true}}) {
        SCOPED_TRACE(c.what);
        Rig r;
        Recorded& game = r.g;
        FakeSharer& fake = r.sharer;
        fake.answer.whyNot = "could not reach 127.0.0.1:9";
        fake.throws = c.throws;
        r.playToNameEntry();
        r.enter("Bo");
        ASSERT_EQ(fake.sent.size(), 1u);
        ASSERT_TRUE(game.app.messageShowing());
        EXPECT_EQ(game.app.currentMessage().rfind("Sharing failed: ", 0), 0u)
            << game.app.currentMessage();
        EXPECT_NE(game.app.currentMessage().find(c.throws ? "the sharer broke down"
                                                          : "could not reach 127.0.0.1:9"),
                  std::string::npos);
        // Every file as it stood while the sharer was asked: the saved table
        // with the entry, the replays kept.
        EXPECT_EQ(filesIn(game.folder.path()), fake.filesWhileAsked);
        const scores::HighScoreLoad saved = scores::loadHighScores(game.folder.path());
        EXPECT_EQ(saved.table, game.form.HighScores);
        EXPECT_NE(saved.table.lines[0].find("Bo"), std::string::npos);
        EXPECT_EQ(fake.sent[0], readAll(r.replays / "rank-01.vrp"));
        // The name entry is closed as after any save, and the next game
        // starts as ever.
        EXPECT_FALSE(game.form.SavePending);
        EXPECT_FALSE(game.form.HighText->enabled());
        game.app.dismissMessage();
        game.key(vk::F1);
        EXPECT_TRUE(game.form.MainTimer.enabled());
        EXPECT_EQ(fake.sent.size(), 1u);
    }
}

TEST(Sharing, OnlyASavedNameWithItsReplayKeptIsSent) {
    {
        // A game over short of the table, and a game quit on its board:
        // their replays are kept, and neither has a name to share.
        Rig full(true);
        full.g.key(vk::F1);
        replay_tests::crashToGameOver(full.g);
        full.g.advance(5000);
        full.g.key(vk::F2);
        replay_tests::eatFor(full.g, 50);
        full.g.key(vk::F6);
        EXPECT_EQ(full.g.games.size(), 2u);
        EXPECT_TRUE(fs::exists(full.replays / replay::kLastReplayName));
        EXPECT_TRUE(full.sharer.sent.empty());
        for (const std::string& m : full.g.app.messageLog())
            EXPECT_EQ(m.find("Shar"), std::string::npos) << m;
    }
    Rig r;
    Recorded& g = r.g;
    FakeSharer& sharer = r.sharer;
    // A save that fails sends nothing; its retry that succeeds sends once.
    r.playToNameEntry();
    g.type("Cy");
    fs::create_directory(g.folder.path() / scores::kHighScoreTempName);
    g.key(vk::Return);
    EXPECT_TRUE(sharer.sent.empty());
    ASSERT_TRUE(g.app.messageShowing());
    g.app.dismissMessage();
    fs::remove(g.folder.path() / scores::kHighScoreTempName);
    sharer.answer = {"", 2, "red", false};
    g.key(vk::Return);
    ASSERT_EQ(sharer.sent.size(), 1u);
    EXPECT_EQ(replay::readReplayFile(r.replays / "rank-01.vrp").replay.name, "Cy");
    EXPECT_EQ(r.messages(),
              std::vector<std::string>{"Shared: rank 2 of Red Vindle's all-time table."});

    // A replay that cannot be kept is not shared: the box says why it was
    // not kept, and nothing of sharing.
    fs::remove_all(r.replays);
    std::ofstream(r.replays) << "in the way";
    r.playToNameEntry();
    r.enter("Di");
    EXPECT_EQ(sharer.sent.size(), 1u);
    const std::vector<std::string> shown = r.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("The replay of this game was not kept: ", 0), 0u) << shown[0];
}

TEST(SharingNotAsked, ASavedNameWithoutASharerSaysNothingOfSharing) {
    Recorded g;
    g.key(vk::F1);
    replay_tests::eatFor(g, 200);
    replay_tests::crashToGameOver(g);
    g.type("Ed");
    g.key(vk::Return);
    EXPECT_FALSE(g.app.messageShowing()) << g.app.currentMessage();
    for (const std::string& m : g.app.messageLog())
        EXPECT_EQ(m.find("Shar"), std::string::npos) << m;
    EXPECT_TRUE(fs::exists(g.folder.path() / replay::kReplayFolderName / "rank-01.vrp"));
}

} // namespace
