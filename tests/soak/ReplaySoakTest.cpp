// Random sessions recorded: every game the soak's random player plays,
// among its keys, clicks, names and waits also the real clock's stalls
// (timers firing late and skipping what they missed) and pads, is recorded,
// played back headless, and must end in the very world it recorded.
#include "tests/soak/RandomPlay.h"

#include "game/VerifyReplay.h"
#include "game/replay/Replay.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Bounded by count: ten sessions of a few hundred games each, in every
// build (each game is played twice, once more headless).
constexpr int kEventsPerSession = 4000;
constexpr int kSessions = 10;

struct Session {
    std::unique_ptr<testing_game::Game> g;
    std::vector<replay::Replay>* games;
    void fresh(std::int64_t startMs) {
        g = std::make_unique<testing_game::Game>(startMs);
        // The soak keeps its replays in files; here they are played back.
        g->form.KeepReplays = false;
        g->form.onGameRecorded = [this](const replay::Replay& r) { games->push_back(r); };
    }
};

// The real loop after the game stood still: the clock has moved on, and
// each due timer fires once, late, skipping what it missed.
std::string stall(testing_game::Game& g, std::mt19937& rnd) {
    const int ms = 50 + int(rnd() % 3000);
    g.clock.set(g.clock.nowMs() + ms);
    g.app.fireDueTimers();
    return "stall " + std::to_string(ms);
}

// A pad plugged, unplugged, pressed or pushed: the keys it gives are what
// the game hears.
std::string pad(testing_game::Game& g, std::mt19937& rnd) {
    const tk::PadId id = tk::PadId(rnd() % 2);
    switch (rnd() % 4) {
    case 0:
        g.app.padPlugged(id);
        g.app.padsChanged(int(1 + id));
        return "pad plugged";
    case 1:
        g.app.padUnplugged(id);
        g.app.padsChanged(int(id));
        return "pad unplugged";
    case 2: {
        const tk::PadButton b = tk::PadButton(rnd() % unsigned(tk::PadButton::Count));
        g.app.padButton(id, b, true);
        g.app.padButton(id, b, false);
        return "pad button";
    }
    default:
        g.app.padAxis(id, tk::PadAxis(rnd() % 2), int(rnd() % 65536) - 32768);
        return "pad stick";
    }
}

class RecordedSoak : public ::testing::TestWithParam<int> {};

TEST_P(RecordedSoak, EveryGameRecordedPlaysBackToItsWorld) {
    const int seed = 100 + GetParam();
    std::mt19937 rnd{unsigned(seed)};
    std::vector<replay::Replay> games;
    Session s{nullptr, &games};
    s.fresh(1000 + seed);
    std::vector<std::string> what;
    for (int i = 0; i < kEventsPerSession; ++i) {
        const unsigned kind = rnd() % 100;
        what.push_back(kind < 8    ? stall(*s.g, rnd)
                       : kind < 12 ? pad(*s.g, rnd)
                                   : soak::randomEvent(*s.g, rnd));
        if (s.g->app.terminated()) s.fresh(1000 + seed + i);
    }
    // The game still going when the session stops ends there.
    if (auto running = s.g->form.Recording.finish(replay::End::Cut)) games.push_back(*running);
    ASSERT_GT(games.size(), 10u);
    for (std::size_t k = 0; k < games.size(); ++k) {
        const replay::Replay& r = games[k];
        const replay::Verdict v = replay::verify(r);
        ASSERT_EQ(v.status, 0) << "session " << GetParam() << ", game " << k << " of "
                               << games.size() << " (" << replay::endName(r.end) << ", "
                               << r.events << " events): " << v.error
                               << "\nrerun: test_soak --gtest_filter='*RecordedSoak*/"
                               << GetParam() << "'";
        EXPECT_EQ(v.report.rfind("score " + std::to_string(r.score) + ", level " +
                                     std::to_string(r.level) + ",",
                                 0),
                  0u)
            << v.report;
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, RecordedSoak, ::testing::Range(0, kSessions));

} // namespace
