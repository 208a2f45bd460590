// The entry: the options, the application, the one window, the message loop.
#include "apps/desktop/CommandLine.h"
#include "game/MainForm.h"
#include "assets/Assets.h"
#include "engine/audio/SilentBackend.h"
#include "backends/sdl/SdlAudio.h"
#include "engine/platform/DataFolder.h"
#include "engine/toolkit/Application.h"
#include "backends/sdl/SdlWindow.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    const cli::CommandLine cmd = cli::parse(argc, argv);
    switch (cmd.action) {
    case cli::Action::Help:
        std::fputs(cli::usage().c_str(), stdout);
        return cli::exitStatus(cmd.action);
    case cli::Action::Version:
        std::fputs(cli::version().c_str(), stdout);
        return cli::exitStatus(cmd.action);
    case cli::Action::Misuse:
        std::fprintf(stderr, "vindle4: %s\n%s", cmd.error.c_str(), cli::usage().c_str());
        return cli::exitStatus(cmd.action);
    case cli::Action::Run:
        break;
    }
    try {
        tk::RealClock clock;
        tk::FontLibrary fonts{assets::find};
        tk::Application app(clock, fonts);
        app.title = "Vindle 4";
        app.programName = "vindle4";
        // Without a display nothing else is started, the sound included.
        tk::sdl::Display display(app.programName);
        if (!display.ok()) return 1;
        std::string whyNot;
        std::shared_ptr<audio::Backend> out = audio::openSdlAudio(whyNot);
        if (!out) {
            // No device or no server: the game plays on in silence.
            std::fprintf(stderr, "vindle4: no sound output (%s); the game runs silent\n",
                         whyNot.c_str());
            out = std::make_shared<audio::SilentBackend>([&clock] { return clock.nowMs(); });
        }
        // Started from the menu (the desktop entry passes --desktop), the table
        // lives in the desktop's data folder; started by hand, in the current
        // one; --data-dir names a folder outright.
        std::filesystem::path scoreDir = cmd.dataDir.value_or(".");
        std::string noDataFolder;
        if (cmd.desktop && !cmd.dataDir) {
            platform::DataFolder data = platform::makeDataFolder(std::getenv("XDG_DATA_HOME"),
                                                                 std::getenv("HOME"), "vindle4");
            if (data) {
                scoreDir = data.folder;
            } else {
                // Scores still go somewhere the player is told of: the folder the
                // game was started in, as when started by hand.
                std::error_code ignored;
                const std::filesystem::path here = std::filesystem::current_path(ignored);
                noDataFolder = data.error + ". The high scores are kept in " + here.string() + ".";
            }
        }
        TMainForm form(app, out, scoreDir);
        app.setMainForm(&form);
        // The message box says it on standard error too.
        if (!noDataFolder.empty()) app.showMessage(noDataFolder);
        tk::sdl::WindowOptions window;
        window.windowed = cmd.window;
        window.fit = cmd.scale == cli::Scale::Integer ? tk::ScreenFit::Whole
                     : cmd.scale == cli::Scale::None  ? tk::ScreenFit::Unscaled
                                                      : tk::ScreenFit::Sharp;
        return tk::sdl::runWindow(app, form, window);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vindle4: %s\n", e.what());
        return 1;
    }
}
