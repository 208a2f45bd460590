// What the headless run says of the game it played, over the recorded
// corpus: the mode, the score, the level and the name as played, and the
// budget of game time that a shared table verifies within.
#include "game/ReplayPlayer.h"
#include "game/VerifyReplay.h"
#include "game/replay/ReplayFile.h"
#include "game/state/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using replay::End;

replay::Replay corpusGame(const std::string& name) {
    const replay::Decoded d =
        replay::readReplayFile(std::string(VINDLE_CORPUS_DIR) + "/" + name + ".vrp");
    EXPECT_EQ(d.error, "") << name;
    return d.replay;
}

struct Corpus {
    const char* file;
    std::int32_t mode;
    bool ended;
    End end;
    const char* name;
    // At least this much game time, and less than a second more.
    std::int64_t gameMs;
};

class PlayedGame : public ::testing::TestWithParam<Corpus> {};

TEST_P(PlayedGame, IsTheGameThatWasRecorded) {
    const Corpus& c = GetParam();
    const replay::Replay r = corpusGame(c.file);
    const replay::Verdict v = replay::verify(r);
    ASSERT_EQ(v.status, 0) << v.error;
    EXPECT_EQ(v.played.mode, c.mode);
    EXPECT_EQ(v.played.score, r.score);
    EXPECT_EQ(v.played.level, r.level);
    EXPECT_EQ(v.played.ended, c.ended);
    if (c.ended) {
        EXPECT_EQ(v.played.end, c.end);
    }
    EXPECT_EQ(v.played.name, c.name);
    EXPECT_GE(v.played.gameMs, c.gameMs);
    EXPECT_LT(v.played.gameMs, c.gameMs + 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, PlayedGame,
    ::testing::Values(
        Corpus{"red-past-level-ten-name-entered", world::gmRedWorm, true, End::NameEntered,
               "Red Ann", 303'000},
        Corpus{"blue-by-click-paused-quit", world::gmBlueWorm, true, End::Quit, "", 99'000},
        // Left for a new game: still running where its recording stops.
        Corpus{"fruit-cleared-board-left-for-a-new-game", world::gmFruitWorm, false, End::Cut,
               "", 22'000},
        Corpus{"two-players-crash-game-over", world::gmTwoPlayer, true, End::GameOver, "",
               67'000},
        Corpus{"red-last-life-crash", world::gmRedWorm, true, End::GameOver, "", 41'000},
        Corpus{"long-twenty-minutes-name-entered", world::gmBlueWorm, true, End::NameEntered,
               "Long Game", 1'237'000}),
    [](const auto& info) {
        std::string n = info.param.file;
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });

TEST(PlayedGameBudget, StopsAtTheBudgetAndSaysWhere) {
    const replay::Replay r = corpusGame("long-twenty-minutes-name-entered");
    struct {
        std::int64_t budgetMs;
        int status;
    } cases[] = {
        {60'000, 3},         // a minute of a twenty-minute game
        {20 * 60'000, 3},    // just short of its end
        {21 * 60'000, 0},    // room for all of it
        {replay::kNoBudget, 0},
    };
    for (const auto& c : cases) {
        const replay::Verdict v = replay::verify(r, c.budgetMs);
        EXPECT_EQ(v.status, c.status) << c.budgetMs << ": " << v.error;
        EXPECT_LE(v.played.gameMs, c.budgetMs);
        if (c.status == 3) {
            EXPECT_NE(v.error.find("past " + replay::gameTimeText(c.budgetMs)), std::string::npos)
                << v.error;
            // Cut short: no end and no name seen, the score only so far.
            EXPECT_FALSE(v.played.ended);
            EXPECT_EQ(v.played.name, "");
            EXPECT_LT(v.played.score, r.score);
            EXPECT_GT(v.played.gameMs, c.budgetMs - 1000);
        }
    }
}

TEST(PlayedGameBudget, AForgedClaimIsNotWhatWasPlayed) {
    // The head's claim is not the verifier's to believe: the played score
    // stays the game's, and the digest still parts the forged end.
    replay::Replay r = corpusGame("red-past-level-ten-name-entered");
    const std::int32_t real = r.score;
    r.score = real * 10;
    r.name = "Someone Else";
    const replay::Verdict v = replay::verify(r);
    EXPECT_EQ(v.status, 0) << v.error;
    EXPECT_EQ(v.played.score, real);
    EXPECT_EQ(v.played.name, "Red Ann");
    r.digest ^= 1;
    EXPECT_EQ(replay::verify(r).status, 1);
}

} // namespace
