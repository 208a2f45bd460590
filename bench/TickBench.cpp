// What one game tick, one fresh board and one whole frame cost, in the
// heaviest state the game reaches: two worms of 50 shown, sixty drifting
// obstacles in play and all ten foods out.
#include "tests/support/Board.h"
#include "tests/support/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace world;
using testing_game::Game;
using testing_game::Output;

namespace {

// The whole window on a manual clock with silent sound, started as the
// real entry starts it.
struct Harness : Game {
    Harness() : Game(1000, 800, 600, true, Output::Silent) {
        if (app.messageShowing()) throw std::runtime_error(app.currentMessage());
    }
};

void BM_MainTimerTimer(benchmark::State& state) {
    Harness h;
    testing_game::heaviestBoard(h);
    for (auto _ : state) {
        // The keys keep both worms on their rounds.
        testing_game::steerRoundTheBoard(h);
        h.form.MainTimerTimer();
        state.PauseTiming();
        if (h.form.Crashed || h.form.AllEaten || h.w().Score != 0)
            state.SkipWithError("the heaviest board did not hold");
        testing_game::relayHeaviestBoard(h);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainTimerTimer);

// The tick as the loop calls it, through its timer's handler: with the game
// recorded (1) and without (0). The recording keeps its event, and every
// 64 events the world's digest; a full buffer starts it again, untimed.
void BM_TickRecorded(benchmark::State& state) {
    Harness h;
    h.form.KeepReplays = false;
    testing_game::heaviestBoard(h);
    const bool recorded = state.range(0) != 0;
    if (recorded) h.form.Recording.recordFromHere();
    for (auto _ : state) {
        testing_game::steerRoundTheBoard(h);
        h.form.MainTimer.onTimer();
        state.PauseTiming();
        if (h.form.Crashed || h.form.AllEaten || h.w().Score != 0)
            state.SkipWithError("the heaviest board did not hold");
        if (h.form.Recording.running() != recorded)
            state.SkipWithError("the recording did not run as asked");
        testing_game::relayHeaviestBoard(h);
        if (recorded && h.form.Recording.events() > 500'000) h.form.Recording.recordFromHere();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TickRecorded)->Arg(0)->Arg(1);

// The world's digest, as a checkpoint takes it, of the heaviest board.
void BM_WorldDigest(benchmark::State& state) {
    Harness h;
    testing_game::heaviestBoard(h);
    for (auto _ : state) benchmark::DoNotOptimize(h.form.Recording.digestNow());
}
BENCHMARK(BM_WorldDigest);

void BM_SetupBoard(benchmark::State& state) {
    Harness h;
    h.w().GameMode = std::int32_t(state.range(0));
    h.form.NewGame();
    for (auto _ : state) {
        h.form.SetupBoard();
        benchmark::DoNotOptimize(h.w().Obstacles[59].Sprite->left());
    }
}
BENCHMARK(BM_SetupBoard)->Arg(gmRedWorm)->Arg(gmFruitWorm)->Arg(gmTwoPlayer);

void BM_RenderFrame(benchmark::State& state) {
    Harness h;
    testing_game::heaviestBoard(h);
    for (auto _ : state) {
        h.form.markDirty();
        h.app.render(h.canvas);
        benchmark::DoNotOptimize(h.canvas.pixels());
    }
}
BENCHMARK(BM_RenderFrame);

} // namespace
