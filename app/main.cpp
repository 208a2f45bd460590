// The entry: the application, the one window, the message loop.
#include "app/MainForm.h"
#include "assets/Assets.h"
#include "audio/SilentBackend.h"
#include "audio/sdl/SdlAudio.h"
#include "platform/DataFolder.h"
#include "toolkit/Application.h"
#include "toolkit/sdl/SdlWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    // Started from the menu (the desktop entry passes --desktop), the table
    // lives in the desktop's data folder; started by hand, in the current one.
    bool fromMenu = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--desktop") == 0) fromMenu = true;
    }
    try {
        tk::RealClock clock;
        tk::FontLibrary fonts{assets::find};
        tk::Application app(clock, fonts);
        app.title = "Vindle 4";
        app.programName = "vindle4";
        std::string whyNot;
        std::shared_ptr<audio::Backend> out = audio::openSdlAudio(whyNot);
        if (!out) {
            // No device or no server: the game plays on in silence.
            std::fprintf(stderr, "vindle4: no sound output (%s); the game runs silent\n",
                         whyNot.c_str());
            out = std::make_shared<audio::SilentBackend>([&clock] { return clock.nowMs(); });
        }
        std::filesystem::path scoreDir = ".";
        std::string noDataFolder;
        if (fromMenu) {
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
        app.dispatch([&] { form.FormCreate(); });
        // The message box says it on standard error too.
        if (!noDataFolder.empty()) app.showMessage(noDataFolder);
        return tk::sdl::runWindow(app, form);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vindle4: %s\n", e.what());
        return 1;
    }
}
