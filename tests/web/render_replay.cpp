// The headless renderer's picture of a replay watched as the page watches
// it: the desktop's watch on the headless game, its clocks moved on until
// EVENTS recorded events have been played (with every event due at the same
// game time, as the page's loop plays them), then the watch's keys in KEYS
// (P the pause, > and < the right and left arrows), the whole screen written
// to OUT as a PNG. Standard output: the line under the status bar and where
// it lies on the screen, "x y w h line".
#include "tests/support/HeadlessGame.h"

#include "game/ReplayWatch.h"
#include "game/replay/ReplayFile.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

const tk::Control* named(const tk::Control& in, const std::string& name) {
    for (const tk::Control* c : in.children()) {
        if (c->name() == name) return c;
        if (const tk::Control* found = named(*c, name)) return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: render_replay OUT.png REPLAY EVENTS [KEYS]\n");
        return 2;
    }
    try {
        const replay::Decoded file = replay::readReplayFile(argv[2]);
        if (!file.error.empty()) {
            std::fprintf(stderr, "render_replay: %s: %s\n", argv[2], file.error.c_str());
            return 2;
        }
        // The page's watching game: its clock from 0, the design size.
        testing_game::Game game(0, 800, 600, false, testing_game::Output::Silent);
        tk::ManualClock real{0};
        replay::ReplayWatch watch(file.replay, game.app, game.form, game.clock, real);
        watch.start([] { return tk::Size{800, 600}; });
        const auto events = std::uint32_t(std::atoll(argv[3]));
        while (watch.played() < events && !watch.ended()) {
            const auto next = watch.nextDeadline();
            if (!next) break;
            real.set(std::max(*next, real.nowMs()));
            watch.fireDueTimers();
        }
        if (watch.played() != events) {
            std::fprintf(stderr, "render_replay: %u events played, not %u: none ends there\n",
                         watch.played(), events);
            return 1;
        }
        for (const char* k = argc == 5 ? argv[4] : ""; *k; ++k) {
            const int vk = *k == 'P' ? tk::vk::letter('P') : *k == '>' ? tk::vk::Right : tk::vk::Left;
            watch.keyDown(vk, {});
        }
        const tk::Canvas& canvas = game.render();
        std::vector<tk::Pixel> pixels(
            canvas.pixels(), canvas.pixels() + std::size_t(canvas.width()) * canvas.height());
        tk::Picture(canvas.width(), canvas.height(), std::move(pixels)).savePng(argv[1]);
        const tk::Control* line = named(game.form, "ReplayText");
        if (!line) {
            std::fprintf(stderr, "render_replay: the watch shows no line\n");
            return 1;
        }
        const tk::Rect at = line->screenRect();
        std::printf("%d %d %d %d %s\n", at.x, at.y, at.w, at.h, watch.line().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_replay: %s\n", e.what());
        return 1;
    }
}
