// Recording allocates nothing while a game runs: its buffer is reserved at
// the game's start. The ticks of a recorded game, with its keys and
// checkpoints, allocate exactly as often as the same ticks unrecorded.
#include "tests/replay/Sessions.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t allocations = 0;
}

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The replaced new takes from malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Allocations over a stretch of play: the same seeds, the same keys, and
// nothing but the game's own handlers counted.
std::size_t playing(bool recorded) {
    replay_tests::Recorded g;
    g.form.KeepReplays = false;
    if (recorded)
        g.key(tk::vk::F1);
    else
        g.form.RedWorm1Click(); // a game no key or click started: none records it
    EXPECT_EQ(g.form.Recording.running(), recorded);
    static constexpr int kTurns[4] = {tk::vk::Down, tk::vk::Right, tk::vk::Up, tk::vk::Right};
    auto play = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            if (i % 7 == 0) g.key(kTurns[(i / 7) % 4]);
            g.advance(100);
        }
    };
    play(50);
    const std::size_t before = allocations;
    play(1000);
    const std::size_t used = allocations - before;
    EXPECT_EQ(g.form.Recording.running(), recorded);
    return used;
}

TEST(NoAllocation, ARecordedGameAllocatesAsOftenAsOneUnrecorded) {
    const std::size_t recorded = playing(true), unrecorded = playing(false);
    EXPECT_EQ(recorded, unrecorded);
}

} // namespace
