// The title music: when it starts, how it keeps looping on the title and
// game-over screens, and that a game silences it.
#include "tests/game/GameFixture.h"

#include <algorithm>

using namespace world;
using testing_game::Game;

namespace {

// The piece lasts 192.026 s: 4234171 frames at 22050 Hz.
constexpr std::int64_t kPieceMs = 192026;

audio::SoundBuffer& music(Game& g) {
    return g.form.Sounds.device().buffer(9);
}
void until(Game& g, std::int64_t t) {
    g.advance(t - g.clock.nowMs());
}
std::int64_t framesIn(std::int64_t ms) {
    return ms * 22050 / 1000;
}

long count(const std::vector<std::string>& ops, const std::string& op) {
    return std::count(ops.begin(), ops.end(), op);
}

// Nothing on the board can end the game by itself: the obstacles stand far
// off the field and the foods wait off it.
void calmBoard(Game& g) {
    testing_game::parkObstacles(g.w());
    testing_game::restFoods(g.w());
}

// A red-worm game that ends in its first tick, now, with a score that far
// above the lowest in the table.
void gameOver(Game& g, int overLowest) {
    g.w().GameMode = gmRedWorm;
    g.form.NewGame();
    g.form.MainTimer.setEnabled(false);
    calmBoard(g);
    g.w().Lives = 1;
    g.w().Score = g.form.HighScores.scores[9] + overLowest;
    tk::Image& o = *g.w().Obstacles[0].Sprite;
    o.setLeft(0);
    o.setTop(20);
    o.show();
    g.tick();
    ASSERT_TRUE(g.form.GameOverText->visible());
}

} // namespace

TEST(MusicLoop, StartsTwoSecondsAfterStartUpAndNotAtOnce) {
    Game g; // started at 1000 ms
    EXPECT_EQ(count(g.sounds(), "play sunfun") + count(g.sounds(), "replay sunfun"), 0);
    EXPECT_FALSE(music(g).playing());
    g.clearSounds();
    until(g, 2999);
    EXPECT_FALSE(music(g).playing());
    EXPECT_TRUE(g.sounds().empty());
    until(g, 3000);
    EXPECT_EQ(g.sounds(), (std::vector<std::string>{"play sunfun"}));
    EXPECT_TRUE(music(g).playing());
    EXPECT_EQ(music(g).position(), 0);
}

TEST(MusicLoop, OnTheTitleScreenThePlayRequestEveryTwoSecondsRestartsThePieceOnceItHasEnded) {
    Game g;
    until(g, 3000);
    g.clearSounds();
    // While it plays, each request leaves it undisturbed, and the 200 ms
    // panel animation does not push the requests back.
    until(g, 13000);
    EXPECT_EQ(g.sounds(), std::vector<std::string>(5, "play sunfun"));
    EXPECT_EQ(music(g).position(), framesIn(10000));

    until(g, 3000 + kPieceMs - 26); // the last request of the first round
    EXPECT_TRUE(music(g).playing());
    until(g, 3000 + kPieceMs + 1);
    EXPECT_FALSE(music(g).playing());
    until(g, 196999);
    EXPECT_FALSE(music(g).playing());
    until(g, 197000); // the next request starts it from its beginning
    EXPECT_TRUE(music(g).playing());
    EXPECT_EQ(music(g).position(), 0);
    until(g, 198000);
    EXPECT_EQ(music(g).position(), framesIn(1000));
}

TEST(MusicLoop, ANewGameStopsTheMusicAtOnceEvenInTheMiddleOfThePiece) {
    for (bool afterGameOver : {false, true}) {
        Game g;
        if (afterGameOver) gameOver(g, 0);
        until(g, 63000); // a minute into the piece
        ASSERT_TRUE(music(g).playing()) << afterGameOver;
        g.clearSounds();
        g.key(tk::vk::F2);
        EXPECT_FALSE(music(g).playing()) << afterGameOver;
        ASSERT_FALSE(g.sounds().empty());
        EXPECT_EQ(g.sounds().front(), "stop sunfun") << afterGameOver;
    }
}

TEST(MusicLoop, SilentThroughAGameAndItsPause) {
    Game g;
    until(g, 3500); // the music has begun
    g.key(tk::vk::F1);
    calmBoard(g);
    g.clearSounds();
    for (int i = 0; i < 120; ++i) { // 30 s of play
        g.advance(250);
        ASSERT_FALSE(music(g).playing()) << g.clock.nowMs();
    }
    ASSERT_TRUE(g.form.MainTimer.enabled()); // still the same game
    EXPECT_FALSE(g.form.Timermusik.enabled());

    g.key('P');
    ASSERT_TRUE(g.form.Paus->visible());
    for (int i = 0; i < 40; ++i) { // 10 s of pause
        g.advance(250);
        ASSERT_FALSE(music(g).playing()) << g.clock.nowMs();
    }
    EXPECT_FALSE(g.form.Timermusik.enabled());
    g.key('P');
    g.advance(5000);
    EXPECT_FALSE(music(g).playing());
    EXPECT_EQ(count(g.sounds(), "play sunfun"), 0);
    EXPECT_EQ(count(g.sounds(), "replay sunfun"), 0);
}

TEST(MusicLoop, AMusicEventBeforeTheFirstTickStopsTheMusicOnceMoreAndSwitchesItselfOff) {
    struct Case {
        std::int64_t
            newGameAt; // the music event is due at 5000, the first tick 100 ms after the key
        long stops;
    };
    for (const Case c : {Case{4950, 2}, Case{3500, 1}}) {
        Game g;
        until(g, c.newGameAt);
        ASSERT_TRUE(music(g).playing());
        g.clearSounds();
        g.key(tk::vk::F1);
        EXPECT_EQ(g.sounds(),
                  (std::vector<std::string>{"stop sunfun", "replay Masken", "replay Bikebell"}));
        calmBoard(g);
        g.clearSounds();
        until(g, 5000);
        EXPECT_EQ(count(g.sounds(), "stop sunfun"), c.stops - 1) << c.newGameAt;
        EXPECT_FALSE(g.form.Timermusik.enabled()) << c.newGameAt;
        until(g, 20000);
        EXPECT_EQ(count(g.sounds(), "stop sunfun"), c.stops - 1) << c.newGameAt;
        EXPECT_FALSE(g.form.Timermusik.enabled()) << c.newGameAt;
    }
}

TEST(MusicLoop, AfterAGameOverTheMusicStartsAtOnceAndLoopsThroughTheNameEntry) {
    for (int overLowest : {1, 0}) {
        SCOPED_TRACE(overLowest > 0 ? "a name is due" : "no name due");
        Game g;
        until(g, 10000);
        g.clearSounds();
        gameOver(g, overLowest);
        const std::int64_t over = g.clock.nowMs();
        EXPECT_TRUE(music(g).playing());
        EXPECT_EQ(music(g).position(), 0);
        EXPECT_EQ(g.form.HighText->enabled(), overLowest > 0);

        // The first panel animation switches the music timer on again; its
        // requests follow every 2 s from then on.
        until(g, over + 200);
        EXPECT_TRUE(g.form.Timermusik.enabled());
        g.clearSounds();
        until(g, over + 2200);
        EXPECT_EQ(g.sounds(), (std::vector<std::string>{"play sunfun"}));
        EXPECT_EQ(music(g).position(), framesIn(2200));

        if (overLowest > 0) {
            g.type("Ann");
            until(g, over + 60000);
            g.key(tk::vk::Return); // the name is entered and saved
            ASSERT_FALSE(g.form.HighText->enabled());
            EXPECT_TRUE(music(g).playing());
        }
        until(g, over + kPieceMs - 26);
        EXPECT_TRUE(music(g).playing());
        until(g, over + kPieceMs + 1);
        EXPECT_FALSE(music(g).playing());
        until(g, over + 192200); // the next request after the end
        EXPECT_TRUE(music(g).playing());
        EXPECT_EQ(music(g).position(), 0);
        until(g, over + 192200 + 4000);
        EXPECT_EQ(music(g).position(), framesIn(4000));
    }
}
