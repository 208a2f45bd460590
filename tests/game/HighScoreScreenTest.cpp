// The high-score panel on the clock: the white rank running down the table,
// the blinking prompt while a name is due, the music kept on, and the
// window's key preview before and after the first entry.
#include "tests/game/GameOver.h"

#include <vector>

using namespace world;
using testing_game::crashWithScore;
using testing_game::Game;
using testing_game::startGame;

namespace {

// The rank (1 to 10) whose label is white, 0 for none, -1 for several.
int whiteRank(TMainForm& f) {
    int found = 0;
    for (int r = 1; r <= 10; ++r) {
        const tk::Color c = f.Label(12 + r).fontColor();
        if (c == tk::colors::white) {
            if (found != 0) return -1;
            found = r;
        } else {
            EXPECT_EQ(c, tk::colors::grey) << "rank " << r;
        }
    }
    return found;
}

} // namespace

TEST(HighScoreScreen, TheHighlightLightsRankOneFirstAndRunsDownEveryTwoSeconds) {
    Game g; // started at 1000 ms; the first activation started the timer
    TMainForm& f = g.form;
    EXPECT_EQ(whiteRank(f), 10); // as laid out
    ASSERT_EQ(f.HighScoreTimer.deadline(), 1200);
    g.advance(199);
    EXPECT_EQ(whiteRank(f), 10);
    std::vector<int> ranks;
    for (int step = 0; step < 21; ++step) {
        g.advance(step == 0 ? 1 : 200);
        ranks.push_back(whiteRank(f));
    }
    EXPECT_EQ(ranks,
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
    // Between two events nothing moves.
    g.advance(199);
    EXPECT_EQ(whiteRank(f), 1);
}

TEST(HighScoreScreen, TheHighlightTakesTheFirstWhiteInItsOrderAndNoneStaysNone) {
    struct Case {
        std::vector<int> white; // ranks made white by hand
        std::vector<int> after; // the white ranks after one event
    };
    const Case cases[] = {
        {{}, {}},       {{4}, {5}},
        {{10}, {1}},    {{3, 7}, {4, 7}}, // rank 3 comes first in the order and moves on
        {{1, 10}, {1}},                   // rank 10 is looked at first: it hands over to rank 1
    };
    for (const Case& c : cases) {
        Game g;
        TMainForm& f = g.form;
        for (int r = 1; r <= 10; ++r) f.Label(12 + r).setFontColor(tk::colors::grey);
        for (int r : c.white) f.Label(12 + r).setFontColor(tk::colors::white);
        g.advance(200);
        std::vector<int> white;
        for (int r = 1; r <= 10; ++r)
            if (f.Label(12 + r).fontColor() == tk::colors::white) white.push_back(r);
        EXPECT_EQ(white, c.after) << (c.white.empty() ? 0 : c.white[0]);
    }
}

TEST(HighScoreScreen, ThePromptBlinksOnlyWhileANameIsDue) {
    Game g;
    TMainForm& f = g.form;
    tk::Label& prompt = f.Label(12);
    EXPECT_TRUE(prompt.visible());
    prompt.hide();
    std::vector<bool> shown;
    for (int step = 0; step < 4; ++step) {
        g.advance(200);
        shown.push_back(prompt.visible());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true}));

    // A game of 1 point opens nothing: the prompt stays on.
    startGame(g);
    crashWithScore(g, 1);
    shown.clear();
    for (int step = 0; step < 4; ++step) {
        g.advance(200);
        shown.push_back(prompt.visible());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true}));

    // A good game: 200 ms hidden, 200 ms shown, counted from the game over.
    startGame(g);
    crashWithScore(g, 50);
    g.advance(199);
    EXPECT_TRUE(prompt.visible());
    shown.clear();
    for (int step = 0; step < 6; ++step) {
        g.advance(step == 0 ? 1 : 100);
        shown.push_back(prompt.visible());
        g.advance(100);
        shown.push_back(prompt.visible());
    }
    // Sampled at each event and halfway to the next.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, false, false, true, true, false,
                                        false, true, true}));
    g.advance(100);
    ASSERT_FALSE(prompt.visible());
    // The name is in: at the next event the prompt is back for good.
    g.type("me");
    g.key(tk::vk::Return);
    ASSERT_FALSE(f.HighText->enabled());
    shown.clear();
    for (int step = 0; step < 4; ++step) {
        g.advance(200);
        shown.push_back(prompt.visible());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true}));
}

TEST(HighScoreScreen, EveryEventSwitchesTheMusicTimerOnWithoutRestartingIt) {
    Game g;
    TMainForm& f = g.form;
    // From start-up the music timer runs its own 2 s period.
    ASSERT_TRUE(f.Timermusik.enabled());
    const std::int64_t due = f.Timermusik.deadline();
    g.advance(1000); // five events of the high-score timer
    EXPECT_EQ(f.Timermusik.deadline(), due);

    // The game's tick switched it off; the game over leaves it off until
    // the panel's first event, 200 ms on.
    startGame(g);
    g.advance(300);
    EXPECT_FALSE(f.Timermusik.enabled());
    crashWithScore(g, 0);
    const std::int64_t over = g.clock.nowMs();
    EXPECT_FALSE(f.Timermusik.enabled());
    g.advance(199);
    EXPECT_FALSE(f.Timermusik.enabled());
    g.advance(1);
    EXPECT_TRUE(f.Timermusik.enabled());
    EXPECT_EQ(f.Timermusik.deadline(), over + 200 + 2000);
    g.advance(600);
    EXPECT_EQ(f.Timermusik.deadline(), over + 200 + 2000);
}

TEST(HighScoreScreen, ANewGameStopsTheTimerAndTheHighlightStaysWhereItWas) {
    Game g;
    TMainForm& f = g.form;
    g.advance(600);
    ASSERT_EQ(whiteRank(f), 3);
    startGame(g);
    EXPECT_FALSE(f.HighScoreTimer.enabled());
    g.advance(1500); // the game runs on
    EXPECT_EQ(whiteRank(f), 3);
    EXPECT_TRUE(f.Label(12).visible());
    crashWithScore(g, 1);
    EXPECT_EQ(whiteRank(f), 3);
    g.advance(199);
    EXPECT_EQ(whiteRank(f), 3);
    g.advance(1);
    EXPECT_EQ(whiteRank(f), 4);

    // Abandoned with the prompt hidden: it stays hidden while the timer
    // stands, and the next event goes on from there.
    startGame(g);
    crashWithScore(g, 40);
    g.advance(200);
    ASSERT_FALSE(f.Label(12).visible());
    const int rank = whiteRank(f);
    g.clickScreen(20, 9); // the red worm's caption on the start strip
    ASSERT_TRUE(f.MainTimer.enabled());
    ASSERT_FALSE(f.HighScoreTimer.enabled());
    testing_game::parkObstacles(g.w());
    testing_game::parkFoods(g.w());
    g.advance(1000);
    EXPECT_FALSE(f.Label(12).visible());
    EXPECT_EQ(whiteRank(f), rank);
    crashWithScore(g, 1); // not good enough: the entry closes
    g.advance(200);
    EXPECT_TRUE(f.Label(12).visible());
    EXPECT_EQ(whiteRank(f), rank % 10 + 1);
}

TEST(HighScoreScreen, KeyPreviewIsOffUntilTheFirstEntryAndOnForGoodAfterIt) {
    Game g;
    TMainForm& f = g.form;
    EXPECT_FALSE(f.keyPreview);
    startGame(g);
    crashWithScore(g, 2); // equal to the tenth: no entry
    EXPECT_FALSE(f.keyPreview);
    startGame(g);
    crashWithScore(g, 30);
    g.type("gone");
    g.clickScreen(20, 9); // abandoned from the start strip
    EXPECT_FALSE(f.keyPreview);
    testing_game::parkObstacles(g.w());
    testing_game::parkFoods(g.w());
    crashWithScore(g, 30);
    g.type("kept");
    EXPECT_FALSE(f.keyPreview);
    g.key(tk::vk::Return);
    EXPECT_TRUE(f.keyPreview);
    EXPECT_EQ(f.HighScores.lines[0], "30   p   kept");
    startGame(g);
    crashWithScore(g, 1);
    EXPECT_TRUE(f.keyPreview);
    startGame(g);
    crashWithScore(g, 12);
    g.key(tk::vk::F1); // abandoned by key, seen by the window first
    EXPECT_TRUE(f.keyPreview);
    EXPECT_FALSE(f.HighPanel->visible());
}
