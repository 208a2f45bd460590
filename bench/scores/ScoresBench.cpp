// The shared table on one core: a verified submission (decoded, played
// through the rules, stored in SQLite), the play alone, and a top list
// from a table of a thousand games. Run by hand:
//   build/vindle_scores_bench
#include "tests/scores/NamedGames.h"

#include "apps/scores/Service.h"
#include "apps/scores/SqliteStore.h"
#include "game/VerifyReplay.h"
#include "game/replay/ReplayFile.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <memory>
#include <unistd.h>

namespace {

const std::vector<scores_tests::NamedGame>& games() {
    static const std::vector<scores_tests::NamedGame> g = scores_tests::playNamedGames(48);
    return g;
}

// A table in a fresh file, gone with it.
struct Table {
    Table() : file(std::filesystem::temp_directory_path() /
                   ("vindle-scores-bench-" + std::to_string(getpid()) + ".db")) {
        forget();
        store = std::make_unique<scores::SqliteStore>(file);
        service = std::make_unique<scores::Service>(*store);
    }
    ~Table() {
        service.reset();
        store.reset();
        forget();
    }
    void forget() {
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + end);
    }
    std::filesystem::path file;
    std::unique_ptr<scores::SqliteStore> store;
    std::unique_ptr<scores::Service> service;
};

void BM_VerifiedSubmission(benchmark::State& state) {
    const auto& g = games();
    std::unique_ptr<Table> t;
    std::size_t k = g.size();
    std::int64_t events = 0;
    for (auto _ : state) {
        if (k == g.size()) {
            // Every game new to its table: a fresh one each round.
            state.PauseTiming();
            t.reset();
            t = std::make_unique<Table>();
            k = 0;
            state.ResumeTiming();
        }
        const scores::Reply r = t->service->submit(g[k].bytes, 1'797'858'000);
        if (r.status != 201) state.SkipWithError(r.body.c_str());
        events += g[k].replay.events;
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["events"] = benchmark::Counter(double(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifiedSubmission)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest game the corpus has: twenty minutes of play.
void BM_VerifyLongGame(benchmark::State& state) {
    const replay::Decoded d = replay::readReplayFile(std::string(VINDLE_CORPUS_DIR) +
                                                     "/long-twenty-minutes-name-entered.vrp");
    for (auto _ : state) {
        const replay::Verdict v = replay::verify(d.replay, 60 * 60'000);
        if (v.status != 0) state.SkipWithError(v.error.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VerifyLongGame)->Unit(benchmark::kMillisecond);

// The replay that costs the most to refuse that fits in what a submission
// may be: an honest game paused at once, then as many presses a second as a
// person is allowed, for as long as the events and the bytes stay within
// the bounds: a stream of mostly the same few bytes, which packs to little.
// Played to its last event and refused, then remembered.
const std::string& worstReplay() {
    static const std::string bytes = [] {
        const scores::Limits l;
        testing_game::Game g(0, 800, 600, false, testing_game::Output::Silent);
        g.form.KeepReplays = false;
        g.start(800, 600);
        g.advance(1500);
        g.key(tk::vk::F1);
        g.key(tk::vk::letter('P'));
        std::string best;
        // Each second of game time: the presses, then the timers that fire.
        for (int second = 0; second < 3600; ++second) {
            for (int k = 0; k < l.pressesPerSecond - 1; ++k) {
                g.key(tk::vk::Shift);
                g.advance(1000 / l.pressesPerSecond);
            }
            g.advance(1000 - (l.pressesPerSecond - 1) * (1000 / l.pressesPerSecond));
            if (second % 60 != 59) continue;
            // The game so far, as it would be sent: kept while it fits.
            replay::Recorder copy = g.form.Recording;
            std::optional<replay::Replay> r = copy.finish(replay::End::Quit);
            if (!r) break;
            std::string packed = replay::encode(*r);
            if (packed.size() > l.maxReplayBytes || r->events > l.maxEvents) break;
            best = std::move(packed);
        }
        return best;
    }();
    return bytes;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_WorstRefusedFirstSending(benchmark::State& state) {
    const std::string& bytes = worstReplay();
    std::string body;
    for (auto _ : state) {
        state.PauseTiming();
        Table t;
        state.ResumeTiming();
        const double cpu = cpuSeconds();
        const scores::Reply r = t.service->submit(bytes, 1'797'858'000);
        state.counters["cpu_ms"] = (cpuSeconds() - cpu) * 1000;
        if (r.status != 422) state.SkipWithError(r.body.c_str());
        body = r.body;
    }
    const replay::Decoded d = replay::decode(bytes);
    state.counters["bytes"] = double(bytes.size());
    state.counters["events"] = double(d.replay.events);
    state.SetLabel(body);
}
BENCHMARK(BM_WorstRefusedFirstSending)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WorstRefusedSentAgain(benchmark::State& state) {
    const std::string& bytes = worstReplay();
    Table t;
    t.service->submit(bytes, 1'797'858'000);
    const std::uint64_t plays = t.service->plays();
    for (auto _ : state) {
        const scores::Reply r = t.service->submit(bytes, 1'797'858'000);
        if (r.status != 422) state.SkipWithError(r.body.c_str());
    }
    if (t.service->plays() != plays) state.SkipWithError("played again");
}
BENCHMARK(BM_WorstRefusedSentAgain)->Unit(benchmark::kMicrosecond);

void BM_TopOfAThousand(benchmark::State& state) {
    Table t;
    for (int i = 0; i < 1000; ++i) {
        scores::GameRecord g;
        g.id = std::to_string(i);
        g.digest = "d" + g.id;
        g.play = "p" + g.id;
        g.mode = 1 + i % 4;
        g.score = (i * 7919) % 50000;
        g.level = 1 + g.score / 1000;
        g.name = "Player " + g.id;
        g.at = 1'797'858'000 - i * 600;
        g.replay = "bytes";
        t.store->add(g);
    }
    for (auto _ : state) {
        const scores::Reply r = t.service->top("red", "week", 1'797'858'000);
        benchmark::DoNotOptimize(r.body.data());
    }
}
BENCHMARK(BM_TopOfAThousand)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {
// The start a new game is held against: the cost it adds to a play.
void BM_PlayFromNewGame(benchmark::State& state) {
    const auto& g = games();
    replay::Budget b;
    b.fromNewGame = state.range(0) != 0;
    std::size_t k = 0;
    for (auto _ : state) {
        const replay::Verdict v = replay::verify(g[k % g.size()].replay, b);
        if (v.status != 0) state.SkipWithError(v.error.c_str());
        ++k;
    }
}
BENCHMARK(BM_PlayFromNewGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
