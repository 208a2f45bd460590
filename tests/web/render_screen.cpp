// The headless renderer's picture of the title screen, for the browser test
// that compares the page with it: the game started on a manual clock at
// START ms (which seeds its generator), run AFTER ms more, the whole screen
// written to OUT as a PNG. The table is read from TABLE if given, else it is
// the default one.
#include "app/MainForm.h"
#include "assets/Assets.h"
#include "audio/SilentBackend.h"
#include "toolkit/Application.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: render_screen OUT.png START_MS AFTER_MS [TABLE]\n");
        return 2;
    }
    try {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vindle-render-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder");
        const std::filesystem::path folder = pattern;
        if (argc == 5) std::filesystem::copy_file(argv[4], folder / "Vindle4.qwe");
        tk::ManualClock clock(std::atoll(argv[2]));
        tk::FontLibrary fonts{assets::find};
        tk::Application app(clock, fonts);
        app.title = "Vindle 4";
        app.programName = "render_screen";
        auto out = std::make_shared<audio::SilentBackend>([&clock] { return clock.nowMs(); });
        TMainForm form(app, out, folder);
        app.setMainForm(&form);
        // The one start-up, at the design size, as the page has it.
        app.start(form.designWidth, form.designHeight);
        app.advance(std::atoll(argv[3]));
        tk::Canvas canvas;
        app.render(canvas);
        std::vector<tk::Pixel> pixels(
            canvas.pixels(), canvas.pixels() + std::size_t(canvas.width()) * canvas.height());
        tk::Picture(canvas.width(), canvas.height(), std::move(pixels)).savePng(argv[1]);
        std::filesystem::remove_all(folder);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_screen: %s\n", e.what());
        return 1;
    }
}
