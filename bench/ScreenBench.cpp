// What showing the screen costs on a 1920 x 1080 display, as it was and as
// it is: the 800 x 600 screen centred unscaled on a form the display's size
// (--integer-scale there), and the screen filling the height sharp at 1.8.
// A whole frame, one changed cell (a worm's head stepping on), and what one
// tick of the heaviest board changes.
#include "tests/support/Board.h"
#include "tests/support/HeadlessGame.h"
#include "engine/toolkit/SharpScaler.h"
#include "engine/toolkit/Viewport.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

using testing_game::Game;
using testing_game::Output;

namespace {

constexpr int kDisplayW = 1920, kDisplayH = 1080;

enum Fill { Centred = 0, Sharp = 1 };

// The game as the window holds it: the form at the display's size where
// the screen is centred, at the design size where it is placed sharp, with
// the display's pixels for the sharp screen to go to.
struct Screen : Game {
    explicit Screen(Fill fill)
        : Game(1000, fill == Sharp ? 800 : kDisplayW, fill == Sharp ? 600 : kDisplayH, true,
               Output::Silent),
          sharp(fill == Sharp),
          view(tk::placeScreen(kDisplayW, kDisplayH, 800, 600, tk::ScreenFit::Sharp)),
          display(std::size_t(kDisplayW) * kDisplayH) {
        if (app.messageShowing()) throw std::runtime_error(app.currentMessage());
        scaler.setUp(view.width, view.height, 800, 600);
        testing_game::heaviestBoard(*this);
        show();
    }
    // What changed since the last paint, onto the display; the output
    // pixels drawn.
    long show() {
        const std::vector<tk::Rect>& painted = app.renderChanges(canvas);
        long pixels = 0;
        for (const tk::Rect& r : painted) {
            if (!sharp) {
                pixels += long(r.w) * r.h;
                continue;
            }
            const tk::Rect part = scaler.reach(r);
            scaler.draw(canvas.pixels(), canvas.width(),
                        display.data() + std::size_t(view.y) * kDisplayW + view.x, kDisplayW, part);
            pixels += long(part.w) * part.h;
        }
        return pixels;
    }
    bool sharp;
    tk::Viewport view;
    tk::SharpScaler scaler;
    std::vector<tk::Pixel> display;
};

void BM_WholeFrame1920(benchmark::State& state) {
    Screen s(Fill(state.range(0)));
    long pixels = 0;
    for (auto _ : state) {
        s.form.markDirty();
        pixels = s.show();
        benchmark::DoNotOptimize(s.display.data());
    }
    state.counters["output_pixels"] = double(pixels);
}
BENCHMARK(BM_WholeFrame1920)->ArgName("sharp")->Arg(Centred)->Arg(Sharp);

void BM_OneCell1920(benchmark::State& state) {
    Screen s(Fill(state.range(0)));
    tk::Image& head = *s.w().Worm1[0].Sprite;
    int step = 20;
    long pixels = 0;
    for (auto _ : state) {
        head.setLeft(head.left() + step);
        step = -step;
        pixels = s.show();
        benchmark::DoNotOptimize(s.display.data());
    }
    state.counters["output_pixels"] = double(pixels);
}
BENCHMARK(BM_OneCell1920)->ArgName("sharp")->Arg(Centred)->Arg(Sharp);

// What a tick of the heaviest board changes: both worms, the drifters, the
// foods' twinkle. The tick itself is outside the timing.
void BM_OneTick1920(benchmark::State& state) {
    Screen s(Fill(state.range(0)));
    long pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing_game::steerRoundTheBoard(s);
        s.form.MainTimerTimer();
        if (s.form.Crashed || s.form.AllEaten)
            state.SkipWithError("the heaviest board did not hold");
        state.ResumeTiming();
        pixels = s.show();
        benchmark::DoNotOptimize(s.display.data());
        state.PauseTiming();
        testing_game::relayHeaviestBoard(s);
        s.show();
        state.ResumeTiming();
    }
    state.counters["output_pixels"] = double(pixels);
}
BENCHMARK(BM_OneTick1920)->ArgName("sharp")->Arg(Centred)->Arg(Sharp);

} // namespace
