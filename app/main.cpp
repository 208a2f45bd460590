// The entry: the application, the one window, the message loop.
#include "app/MainForm.h"
#include "assets/Assets.h"
#include "audio/SilentBackend.h"
#include "audio/sdl/SdlAudio.h"
#include "toolkit/Application.h"
#include "toolkit/sdl/SdlWindow.h"

#include <cstdio>
#include <exception>

int main() {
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
        TMainForm form(app, out);
        app.setMainForm(&form);
        return tk::sdl::runWindow(app, form);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vindle4: %s\n", e.what());
        return 1;
    }
}
