// Random play: keys, clicks, typed names and time in random order, for a
// million events over many seeds, checking after every event that the game
// is still whole. Run it under the sanitizer build to catch memory faults.
#include "tests/soak/RandomPlay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>

using namespace world;
using soak::invariantFault;
using soak::randomEvent;

namespace {

// Bounded by count, never by time: 10 groups of seeds, each its own test so
// that CTest can run them side by side. The sanitizer build plays a million
// events in all; the plain build a tenth of that.
#ifndef VINDLE_SOAK_EVENTS_PER_SEED
#define VINDLE_SOAK_EVENTS_PER_SEED 2000
#endif
constexpr int kEventsPerSeed = VINDLE_SOAK_EVENTS_PER_SEED;
constexpr int kSeedsPerGroup = 5;
constexpr int kGroups = 10;

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, RandomEventsKeepTheGameWhole) {
    long events = 0;
    const int first = 1 + GetParam() * kSeedsPerGroup;
    for (int seed = first; seed < first + kSeedsPerGroup; ++seed) {
        std::mt19937 rnd{unsigned(seed)};
        auto g = std::make_unique<testing_game::Game>(1000 + seed);
        for (int i = 0; i < kEventsPerSeed; ++i, ++events) {
            const std::string what = randomEvent(*g, rnd);
            if (g->app.terminated()) { // quit: a fresh game, the same seed goes on
                g = std::make_unique<testing_game::Game>(1000 + seed + i);
                continue;
            }
            const std::string fault = invariantFault(*g);
            if (!fault.empty())
                FAIL() << "seed " << seed << ", event " << i << " (" << what << "): " << fault
                       << "\nreplay: test_soak --gtest_filter='*/" << GetParam() << "'";
        }
    }
    EXPECT_EQ(events, long(kSeedsPerGroup) * kEventsPerSeed);
}

INSTANTIATE_TEST_SUITE_P(SeedGroups, Soak, ::testing::Range(0, kGroups));

} // namespace
