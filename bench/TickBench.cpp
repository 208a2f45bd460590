// What one game tick, one fresh board and one whole frame cost, in the
// heaviest state the game reaches: two worms of 50 shown, sixty drifting
// obstacles in play and all ten foods out.
#include "app/MainForm.h"
#include "assets/Assets.h"
#include "audio/SilentBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

using namespace world;
using screen::Pic;

namespace {

// A high-score folder of the run's own, removed at the end.
class ScoreFolder {
  public:
    ScoreFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vindle-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~ScoreFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The whole window on a manual clock with silent sound, started as the
// real entry starts it.
struct Harness {
    ScoreFolder folder;
    tk::ManualClock clock{1000};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    TMainForm form{app, std::make_shared<audio::SilentBackend>([this] { return clock.nowMs(); }),
                   folder.path()};
    tk::Canvas canvas;

    Harness() {
        app.title = "Vindle 4";
        app.setMainForm(&form);
        app.dispatch([&] { form.FormCreate(); });
        app.dispatch([&] { form.FormShow(); });
        app.resize(800, 600);
        app.activate();
        if (app.messageShowing()) throw std::runtime_error(app.currentMessage());
    }
    World& w() { return form.W; }
};

struct Cell {
    int left, top;
};

// A worm runs clockwise round a rectangle of 20 by 8 cells: 52 cells, so a
// worm of 50 never meets its own tail.
struct Round {
    int left0, top0, left1, top1;

    // The direction of the step a head on this cell of the round takes.
    std::int32_t steer(int left, int top) const {
        if (top == top0 && left < left1) return dirRight;
        if (left == left1 && top < top1) return dirDown;
        if (top == top1 && left > left0) return dirLeft;
        return dirUp;
    }
    std::vector<Cell> cells() const {
        std::vector<Cell> out;
        Cell c{left0, top0};
        do {
            out.push_back(c);
            switch (steer(c.left, c.top)) {
            case dirRight:
                c.left += CellSize;
                break;
            case dirDown:
                c.top += CellSize;
                break;
            case dirLeft:
                c.left -= CellSize;
                break;
            default:
                c.top -= CellSize;
                break;
            }
        } while (c.left != left0 || c.top != top0);
        return out;
    }
};

constexpr Round kRound1{40, 40, 420, 180};
constexpr Round kRound2{360, 280, 740, 420};

// Lays a worm of 50 along its round, every segment shown and facing the
// way it last stepped.
template <std::size_t N> void layWorm(std::array<SegmentSlot, N>& worm, const Round& round) {
    const std::vector<Cell> cells = round.cells();
    const int n = int(cells.size());
    for (int k = 0; k < 50; ++k) {
        const Cell at = cells[std::size_t((n + 49 - k) % n)];
        const Cell from = cells[std::size_t((n + 48 - k) % n)];
        worm[std::size_t(k)].Sprite->setLeft(at.left);
        worm[std::size_t(k)].Sprite->setTop(at.top);
        worm[std::size_t(k)].Sprite->show();
        worm[std::size_t(k)].Direction = round.steer(from.left, from.top);
    }
}

// The heaviest board: two players at 50 segments each, sixty shown drifters
// of headings 1 to 4 on the rows between and below the worms' rounds (one
// step keeps them off the worms), ten foods out.
void layHeaviestBoard(Harness& h) {
    World& w = h.w();
    w.WormLength = 50;
    w.Lives = 4;
    w.Score = 0;
    w.Level = 20;
    layWorm(w.Worm1, kRound1);
    layWorm(w.Worm2, kRound2);
    const Pic firstPicture[5] = {Pic::HinderBild, Pic::HinderBild9, Pic::HinderBild,
                                 Pic::HinderBild11, Pic::HinderBild13};
    const int rows[5] = {220, 240, 460, 480, 500};
    for (int j = 0; j < 60; ++j) {
        ObstacleSlot& o = w.Obstacles[std::size_t(j)];
        o.Kind = 1;
        o.Heading = 1 + j % 4;
        o.Sprite->setPicture(h.form.pic(firstPicture[o.Heading]));
        o.Sprite->setLeft(20 * ((j * 7) % 40));
        o.Sprite->setTop(rows[j % 5]);
        o.Sprite->show();
    }
    for (int k = 0; k < 10; ++k) {
        FoodSlot& f = w.Foods[std::size_t(k)];
        f.Sprite->setLeft(500 + 40 * (k % 5));
        f.Sprite->setTop(60 + 40 * (k / 5));
        f.Sprite->show();
        f.NeedsPlacement = 0;
    }
    h.form.MainTimer.setEnabled(true);
    h.form.clearDirty();
}

void startTwoPlayerGame(Harness& h) {
    h.w().GameMode = gmTwoPlayer;
    h.form.NewGame();
}

void BM_MainTimerTimer(benchmark::State& state) {
    Harness h;
    startTwoPlayerGame(h);
    layHeaviestBoard(h);
    for (auto _ : state) {
        // The keys keep both worms on their rounds.
        const tk::Image& head1 = *h.w().Worm1[0].Sprite;
        const tk::Image& head2 = *h.w().Worm2[0].Sprite;
        h.w().Direction1 = kRound1.steer(head1.left(), head1.top());
        h.w().Direction2 = kRound2.steer(head2.left(), head2.top());
        h.form.MainTimerTimer();
        state.PauseTiming();
        if (h.form.Crashed || h.form.AllEaten || h.w().Score != 0)
            state.SkipWithError("the heaviest board did not hold");
        layHeaviestBoard(h);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainTimerTimer);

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
    startTwoPlayerGame(h);
    layHeaviestBoard(h);
    for (auto _ : state) {
        h.form.markDirty();
        h.app.render(h.canvas);
        benchmark::DoNotOptimize(h.canvas.pixels());
    }
}
BENCHMARK(BM_RenderFrame);

} // namespace
