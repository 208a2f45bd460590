// The frames a replay shows in the window over its first GAME_MS of game
// time, at 1x, drawn by the headless game with the watch in front of it as
// the window has it: each screen that differs from the one before, written
// to OUT/frame-NNN.png, for the script that finds the Windows program's
// shot among them. Nothing else moves the screen between two events, so
// these are all it can show.
//
//   replay_frames FILE OUT GAME_MS
#include "game/ReplayWatch.h"
#include "tests/support/HeadlessGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: replay_frames FILE OUT GAME_MS\n");
        return 2;
    }
    try {
        const replay::WatchFile file = replay::readWatchFile(argv[1]);
        if (!file.error.empty()) {
            std::fprintf(stderr, "replay_frames: %s\n", file.error.c_str());
            return 2;
        }
        const std::int64_t until = std::atoll(argv[3]);
        testing_game::Game game(0, 800, 600, false, testing_game::Output::Silent);
        game.form.KeepReplays = false;
        tk::ManualClock real{0};
        replay::ReplayWatch watch(file.replay, game.app, game.form, game.clock, real, file.name);
        watch.start([&] { return tk::Size{game.form.designWidth, game.form.designHeight}; });
        std::vector<tk::Pixel> last;
        int written = 0;
        // The window's loop: sleep to the watch's next deadline, play, draw.
        while (!watch.ended() && watch.watchTime() <= until) {
            const tk::Canvas& canvas = game.render();
            std::vector<tk::Pixel> now(canvas.pixels(),
                                       canvas.pixels() +
                                           std::size_t(canvas.width()) * canvas.height());
            if (now != last) {
                char name[32];
                std::snprintf(name, sizeof name, "frame-%03d.png", written++);
                tk::Picture(canvas.width(), canvas.height(), std::vector<tk::Pixel>(now))
                    .savePng((std::filesystem::path(argv[2]) / name).string());
                last = std::move(now);
            }
            const auto next = watch.nextDeadline();
            if (!next) break;
            real.set(std::max(*next, real.nowMs() + 1));
            watch.fireDueTimers();
        }
        if (!watch.why().empty()) {
            std::fprintf(stderr, "replay_frames: %s\n", watch.why().c_str());
            return 1;
        }
        std::printf("%d frames\n", written);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "replay_frames: %s\n", e.what());
        return 1;
    }
}
