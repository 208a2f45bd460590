// A replay watched as the window watches it, on the headless game: at every
// speed and through pauses it plays the same events and ends in the world
// --verify ends in; the player's own keys never reach the game, and nothing
// is written to the folder the watching game has.
#include "tests/replay/Sessions.h"

#include "game/ReplayWatch.h"
#include "game/VerifyReplay.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vk = tk::vk;
using replay::ReplayWatch;
using replay_tests::Recorded;

namespace {

// The game that watches, and the real clock the window would wait on.
struct Watching : testing_game::Game {
    explicit Watching(const replay::Replay& r)
        : Game(0, 1024, 768, false), watch(r, app, form, clock, real) {
        watch.start([] { return tk::Size{1024, 768}; });
    }
    // The window's loop: sleep until the watch's next deadline, then play.
    // Keys pressed on the way, at their real millisecond.
    void run(const std::vector<std::pair<std::int64_t, int>>& keys) {
        std::size_t k = 0;
        for (int wakes = 0; wakes < 2'000'000 && !watch.ended() && !watch.terminated(); ++wakes) {
            std::int64_t to = real.nowMs() + 1000;
            if (auto d = watch.nextDeadline()) to = std::min(to, *d);
            if (k < keys.size()) to = std::min(to, keys[k].first);
            real.set(std::max(to, real.nowMs()));
            while (k < keys.size() && keys[k].first <= real.nowMs()) watch.keyDown(keys[k++].second, {});
            watch.fireDueTimers();
        }
    }
    std::uint64_t digest() { return form.Recording.digestNow(); }

    tk::ManualClock real{5000};
    ReplayWatch watch;
};

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

struct Speeds {
    const char* name;
    // Real milliseconds from the start and the key pressed then.
    std::vector<std::pair<std::int64_t, int>> keys;
    int speedAtEnd;
};

// Games of each kind of end, recorded on the headless game.
std::vector<replay::Replay> recordedGames() {
    std::vector<replay::Replay> out;
    {
        Recorded g(1000, false);
        g.fullTable();
        g.start(1024, 768);
        g.advance(1234);
        g.key(vk::F2);
        replay_tests::crashToGameOver(g);
        out.push_back(g.games.back());
    }
    {
        Recorded g(1000, false);
        g.start(1024, 768);
        g.advance(777);
        g.key(vk::F1);
        replay_tests::eatFor(g, 300);
        g.key(vk::F6);
        out.push_back(g.games.back());
    }
    return out;
}

class AtEverySpeed : public ::testing::TestWithParam<Speeds> {};

TEST_P(AtEverySpeed, PlaysTheRecordedEventsToTheVerifiedWorld) {
    const Speeds& s = GetParam();
    for (const replay::Replay& r : recordedGames()) {
        const replay::Verdict v = replay::verify(r);
        ASSERT_EQ(v.status, 0) << v.error;
        Watching w(r);
        EXPECT_EQ(w.watch.line(), "Replay: 1x");
        w.run(s.keys);
        ASSERT_TRUE(w.watch.ended()) << s.name << ": " << w.watch.line();
        EXPECT_EQ(w.watch.status(), 0) << w.watch.why();
        EXPECT_EQ(w.watch.line(), "Replay: ended");
        EXPECT_EQ(w.watch.speed(), s.speedAtEnd);
        EXPECT_NE(v.report.find("digest " + hex(w.digest())), std::string::npos)
            << s.name << ": " << v.report;
        EXPECT_EQ(w.form.W.Score, r.score);
        // The game time watched is the recording's, whatever the speed.
        EXPECT_NE(v.report.find(replay::gameTimeText(w.clock.nowMs() - 0)), std::string::npos)
            << v.report;
        // Nothing written: no table, no replay kept.
        EXPECT_TRUE(std::filesystem::is_empty(w.folder.path()));
        // The last frame stays: the watch waits on nothing more.
        EXPECT_FALSE(w.watch.nextDeadline().has_value());
        w.watch.keyDown(vk::Escape, {});
        EXPECT_TRUE(w.watch.terminated());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Watch, AtEverySpeed,
    ::testing::Values(
        Speeds{"OneX", {}, 1},
        Speeds{"TwoX", {{5000, vk::Right}}, 2},
        // Past 8x the speed stays; the player's own keys go nowhere.
        Speeds{"EightX",
               {{5000, vk::Right},
                {5000, vk::Right},
                {5000, vk::Right},
                {5000, vk::Right},
                {9000, vk::F1},
                {9100, vk::Up},
                {9200, vk::F6},
                {9300, vk::letter('Z')},
                {9400, vk::Return}},
               8},
        Speeds{"SlowedBack",
               {{5000, vk::Right}, {5000, vk::Right}, {8000, vk::Left}, {8000, vk::Left},
                {8000, vk::Left}},
               1},
        Speeds{"Paused",
               {{7000, vk::letter('P')}, {60000, vk::letter('P')}, {61000, vk::Right}}, 2}),
    [](const ::testing::TestParamInfo<Speeds>& i) { return std::string(i.param.name); });

TEST(Watch, PausedHoldsTheGameClockAndSaysSo) {
    const replay::Replay r = recordedGames().back();
    Watching w(r);
    w.run({{5000 + 3000, vk::letter('P')}});
    // run stops at nothing while paused: step the real clock by hand.
    const std::int64_t held = w.clock.nowMs(), heldWatch = w.watch.watchTime();
    const std::uint32_t events = w.form.Recording.events();
    EXPECT_TRUE(w.watch.paused());
    EXPECT_EQ(w.watch.line(), "Replay: paused");
    EXPECT_FALSE(w.watch.nextDeadline().has_value());
    w.real.set(w.real.nowMs() + 60'000);
    w.watch.fireDueTimers();
    EXPECT_EQ(w.clock.nowMs(), held);
    EXPECT_EQ(w.watch.watchTime(), heldWatch);
    EXPECT_EQ(w.form.Recording.events(), events);
    // Going on, the game time picks up where it was held, not a minute on.
    w.watch.keyDown(vk::letter('P'), {});
    EXPECT_EQ(w.watch.line(), "Replay: 1x");
    w.real.set(w.real.nowMs() + 100);
    w.watch.fireDueTimers();
    EXPECT_LE(w.clock.nowMs(), heldWatch + 100);
    EXPECT_GT(w.form.Recording.events(), events);
}

TEST(Watch, AReplayWhoseEventsAreNotTheGamesStopsAndSaysWhere) {
    replay::Replay r = recordedGames().back();
    // A start from a game of another seed: the worlds part at once.
    replay::Replay other = recordedGames().front();
    r.start = other.start;
    Watching w(r);
    w.run({});
    EXPECT_TRUE(w.watch.ended());
    EXPECT_EQ(w.watch.status(), 1);
    EXPECT_NE(w.watch.why().find("the worlds differ"), std::string::npos) << w.watch.why();
    EXPECT_EQ(w.watch.line(), "Replay: stopped");
    // Also in the message box; its answer ends the watch.
    EXPECT_TRUE(w.app.messageShowing());
    w.watch.keyDown(vk::Return, {});
    EXPECT_TRUE(w.watch.terminated());
}

} // namespace
