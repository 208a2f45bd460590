// The headless renderer's picture of the title screen, for the browser test
// that compares the page with it: the game started on a manual clock at
// START ms (which seeds its generator), run AFTER ms more, the whole screen
// written to OUT as a PNG. The table is read from TABLE if given, else it is
// the default one.
#include "tests/support/HeadlessGame.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: render_screen OUT.png START_MS AFTER_MS [TABLE]\n");
        return 2;
    }
    try {
        testing_game::Game game(std::atoll(argv[2]), 800, 600, false, testing_game::Output::Silent);
        if (argc == 5) std::filesystem::copy_file(argv[4], game.folder.path() / "Vindle4.qwe");
        // The one start-up, at the design size, as the page has it.
        game.start(game.form.designWidth, game.form.designHeight);
        game.advance(std::atoll(argv[3]));
        const tk::Canvas& canvas = game.render();
        std::vector<tk::Pixel> pixels(
            canvas.pixels(), canvas.pixels() + std::size_t(canvas.width()) * canvas.height());
        tk::Picture(canvas.width(), canvas.height(), std::move(pixels)).savePng(argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_screen: %s\n", e.what());
        return 1;
    }
}
