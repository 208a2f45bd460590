// What decoding every picture costs at start-up: the picture set the window
// makes, read from the built-in pixels.
#include "game/screen/PictureSet.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DecodeAllPictures(benchmark::State& state) {
    for (auto _ : state) {
        screen::PictureSet set;
        benchmark::DoNotOptimize(set[screen::Pic::back].at(0, 0));
    }
    state.counters["pictures"] = double(screen::Pic::Count);
}
BENCHMARK(BM_DecodeAllPictures)->Unit(benchmark::kMillisecond);

} // namespace
