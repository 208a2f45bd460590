// The entry: the options, the application, the one window, the message loop.
#include "apps/desktop/CommandLine.h"
#include "apps/desktop/KeptScreenFile.h"
#include "apps/desktop/ScoreClient.h"
#include "apps/desktop/ShareAddress.h"
#include "apps/desktop/ShareModule.h"
#include "game/MainForm.h"
#include "game/ReplayWatch.h"
#include "game/VerifyReplay.h"
#include "assets/Assets.h"
#include "engine/audio/SilentBackend.h"
#include "backends/sdl/SdlAudio.h"
#include "engine/platform/DataFolder.h"
#include "engine/toolkit/Application.h"
#include "backends/sdl/SdlWindow.h"
#include "engine/platform/StandardStreams.h"
#include "engine/platform/TellUser.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>

namespace {

// --help and --version: a text on standard output that did not all arrive (a
// full disk, a reader gone, a standard output closed at start) ends with
// status 1 and says so, as the text was what was asked for.
int printOut(const std::string& text, bool stdoutWasClosed) {
    errno = 0;
    if (!stdoutWasClosed && std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return 0;
    const int why = stdoutWasClosed ? EBADF : errno;
    std::fprintf(stderr, "vindle4: write error: %s\n",
                 why ? std::strerror(why) : "the output was not written");
    return 1;
}

// Where the table goes when --desktop finds no data folder: the folder the
// game was started in, said by name, or said to be gone.
std::string fallbackFolderMessage(const std::string& whyNoDataFolder) {
    std::error_code why;
    const std::filesystem::path here = std::filesystem::current_path(why);
    if (!why) return whyNoDataFolder + ". The high scores are kept in " + here.string() + ".";
    if (why == std::errc::no_such_file_or_directory)
        return whyNoDataFolder + ". The folder the game was started in, where the high scores "
                                 "would be kept instead, has been deleted: no score can be kept.";
    return whyNoDataFolder + ". The high scores are kept in the folder the game was started in (" +
           why.message() + ").";
}

// Until the game's own catching is in place (the try below), memory that runs
// out ends the program saying so: this early not even the exception that
// would carry it up may be there to be made.
[[noreturn]] void outOfMemoryAtStart() {
    std::fputs("vindle4: out of memory\n", stderr); // unbuffered: nothing to allocate
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemoryAtStart);
    // Before anything opens a file or a connection.
    const platform::StandardStreams streams = platform::makeStandardStreams();
    if (!streams.ok) {
        // Said only where standard error is one of those still there.
        std::fputs("vindle4: /dev/null cannot be opened for a closed standard stream\n", stderr);
        return 1;
    }
    const cli::CommandLine cmd = cli::parse(argc, argv);
    switch (cmd.action) {
    case cli::Action::Help:
        return printOut(cli::usage(), streams.wasClosed[1]);
    case cli::Action::Version:
        return printOut(cli::version(), streams.wasClosed[1]);
    case cli::Action::Misuse:
        std::fprintf(stderr, "vindle4: %s\n%s", cmd.error.c_str(), cli::usage().c_str());
        return cli::exitStatus(cmd.action);
    case cli::Action::Verify: {
        // Headless: no display, no sound, no table.
        const replay::Verdict v = replay::verifyFile(cli::folderPath(cmd.verifyFile));
        if (!v.report.empty()) printOut(v.report, streams.wasClosed[1]);
        if (!v.error.empty()) std::fprintf(stderr, "vindle4: %s\n", v.error.c_str());
        return v.status;
    }
    case cli::Action::Run:
    case cli::Action::Watch:
        break;
    }
    // A replay to watch is read before any window: a file that is none is
    // said in one line.
    const bool watching = cmd.action == cli::Action::Watch;
    replay::WatchFile watched;
    if (watching) {
        watched = replay::readWatchFile(cli::folderPath(cmd.watchFile));
        if (!watched.error.empty()) {
            platform::tellUser("vindle4: " + watched.error);
            return 2;
        }
    }
    // A folder that cannot hold the table is said now, not after a whole game.
    if (cmd.dataDir) {
        if (const std::string problem = cli::dataDirProblem(*cmd.dataDir); !problem.empty()) {
            platform::tellUser("vindle4: " + problem);
            return cli::kBadDataDirStatus;
        }
    }
    // From here a failed allocation is an exception, which the game catches.
    std::set_new_handler(nullptr);
    try {
        tk::RealClock clock;
        // A replay is watched on game time, moved on by its player.
        tk::ManualClock gameClock{0};
        tk::FontLibrary fonts{assets::find};
        tk::Application app(watching ? static_cast<tk::Clock&>(gameClock) : clock, fonts);
        app.title = "Vindle 4";
        app.programName = "vindle4";
        // Without a display nothing else is started, the sound included.
        tk::sdl::Display display(app.programName);
        if (!display.ok()) return 1;
        std::string whyNot;
        std::shared_ptr<audio::Backend> out = audio::openSdlAudio(whyNot);
        if (!out) {
            // No device or no server: the game plays on in silence.
            platform::tellUser("vindle4: no sound output (" + whyNot + "); the game runs silent");
            out = std::make_shared<audio::SilentBackend>([&clock] { return clock.nowMs(); });
        }
        // Started from the menu (the desktop entry passes --desktop), the table
        // lives in the desktop's data folder; started by hand, in the current
        // one; --data-dir names a folder outright.
        std::filesystem::path scoreDir = cmd.dataDir.value_or(".");
        std::string noDataFolder;
        // Watching touches no table: it shows the replay's own.
        if (watching) scoreDir.clear();
        if (cmd.desktop && !cmd.dataDir && !watching) {
            platform::DataFolder data = platform::userDataFolder("vindle4");
            if (data) {
                scoreDir = data.folder;
            } else {
                // Scores still go somewhere the player is told of: the folder the
                // game was started in, as when started by hand.
                noDataFolder = fallbackFolderMessage(data.error);
            }
        }
        // Asked for, a saved score goes to the scores service (the address
        // was checked with the options); never while a replay is watched.
        // Only then is the sharing module opened, with its libraries; without
        // it the game plays on, its scores unshared.
        std::optional<sharing::ScoreClient> sharer;
        std::string noSharing;
        if (cmd.shareScores && !watching) {
            const sharing::ShareModule module = sharing::openShareModule(sharing::shareModulePlaces());
            if (module.post)
                sharer.emplace(sharing::parseShareAddress(*cmd.shareScores), module.post);
            else
                noSharing = "scores are not shared: " + module.error;
        }
        TMainForm form(app, out, scoreDir);
        if (sharer) form.Sharing = &*sharer;
        app.setMainForm(&form);
        // The message box says it on standard error too.
        if (!noDataFolder.empty()) app.showMessage(noDataFolder);
        if (!noSharing.empty()) app.showMessage(noSharing);
        tk::sdl::WindowOptions window;
        window.windowed = cmd.window;
        window.fit = cmd.scale == cli::Scale::Integer ? tk::ScreenFit::Whole
                     : cmd.scale == cli::Scale::None  ? tk::ScreenFit::Unscaled
                                                      : tk::ScreenFit::Sharp;
        // The screen as the player last had it, kept beside the table.
        settings::ScreenKeeper keeper(scoreDir);
        if (!watching) settings::startAsKept(window, cmd.window, keeper, scoreDir);
        if (!watching) return tk::sdl::runWindow(app, form, window);
        replay::ReplayWatch watch(watched.replay, app, form, gameClock, clock, watched.name);
        window.events = &watch;
        window.clock = &clock;
        const int shown = tk::sdl::runWindow(app, form, window);
        return shown != 0 ? shown : watch.status();
    } catch (const std::bad_alloc&) {
        // The library's own words ("std::bad_alloc") tell a player nothing.
        platform::tellUser("vindle4: out of memory");
        return 1;
    } catch (const std::exception& e) {
        platform::tellUser(std::string("vindle4: ") + e.what());
        return 1;
    }
}
