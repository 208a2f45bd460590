// The Windows entry: the options, the application, the one window, its loop.
// A program of the window subsystem has no standard error of its own: what
// goes wrong before the window is up is said in a message box, and after,
// in the game's own.
#include "apps/desktop/CommandLine.h"
#include "apps/desktop/KeptScreenFile.h"
#include "assets/Assets.h"
#include "backends/win32/WinAudio.h"
#include "backends/win32/WinText.h"
#include "backends/win32/WinWindow.h"
#include "engine/audio/SilentBackend.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PathText.h"
#include "engine/platform/StandardStreams.h"
#include "engine/platform/TellUser.h"
#include "engine/toolkit/Application.h"
#include "game/MainForm.h"
#include "game/ReplayWatch.h"
#include "game/VerifyReplay.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr char kTitle[] = "Vindle 4";

// Before the window is up: the line on the platform's channel (the
// debugger's output, standard error where the game was started from a
// console) and in a message box, where a player started from Explorer sees
// it.
// The box may say it shorter: its font is no console's, and the usage's
// columns would not stand in it.
void tellBeforeWindow(const std::string& text, const std::string& boxText = {}) {
    platform::tellUser(text);
    const std::string& shown = boxText.empty() ? text : boxText;
    MessageBoxW(nullptr, tk::win32::widen(shown).c_str(), tk::win32::widen(kTitle).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// --help and --version: on standard output where there is one (started
// from a console, or with its output sent on); a text that did not all
// arrive ends with status 1 and says so, as on the desktop. Without one, in
// a message box.
int printOut(const std::string& text, bool stdoutWasClosed) {
    if (stdoutWasClosed) {
        MessageBoxW(nullptr, tk::win32::widen(text).c_str(), tk::win32::widen(kTitle).c_str(),
                    MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
        return 0;
    }
    errno = 0;
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    const int why = errno;
    platform::tellUser(std::string("vindle4: write error: ") +
                       (why ? std::strerror(why) : "the output was not written"));
    return 1;
}

// A line of a run that opens no window (--verify): on standard error where
// there is one, else in a box, or a player started from Explorer would see
// nothing at all.
void tellHeadless(const std::string& line, bool stderrWasClosed) {
    if (stderrWasClosed)
        tellBeforeWindow(line);
    else
        platform::tellUser(line);
}

// The arguments as the system has them, in UTF-16, as UTF-8: main's own
// are in the system's code page, which holds few of a folder's possible
// names.
std::vector<std::string> arguments(int argc, wchar_t** argv) {
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) out.push_back(tk::win32::narrow(argv[i]));
    return out;
}

// Where the table goes when --desktop finds no data folder: the folder the
// game was started in, said by name, or said to be gone.
std::string fallbackFolderMessage(const std::string& whyNoDataFolder) {
    std::error_code why;
    const std::filesystem::path here = std::filesystem::current_path(why);
    if (!why)
        return whyNoDataFolder + ". The high scores are kept in " + platform::textOf(here) + ".";
    return whyNoDataFolder + ". The high scores are kept in the folder the game was started in (" +
           tk::win32::narrow(tk::win32::widen(why.message())) + ").";
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Before anything opens a file.
    const platform::StandardStreams streams = platform::makeStandardStreams();
    const std::vector<std::string> args = arguments(argc, argv);
    const cli::CommandLine cmd =
        cli::parse(std::vector<std::string_view>(args.begin(), args.end()));
    switch (cmd.action) {
    case cli::Action::Help:
        return printOut(cli::usage(), streams.wasClosed[1]);
    case cli::Action::Version:
        return printOut(cli::version(), streams.wasClosed[1]);
    case cli::Action::Misuse:
        tellBeforeWindow("vindle4: " + cmd.error + "\n" + cli::usage(),
                         "vindle4: " + cmd.error + "\n\nvindle4 --help lists the options.");
        return cli::exitStatus(cmd.action);
    case cli::Action::Verify: {
        // Headless: no window, no sound, no table.
        const replay::Verdict v = replay::verifyFile(cli::folderPath(cmd.verifyFile));
        if (!v.report.empty()) printOut(v.report, streams.wasClosed[1]);
        if (!v.error.empty()) tellHeadless("vindle4: " + v.error, streams.wasClosed[2]);
        return v.status;
    }
    case cli::Action::Run:
    case cli::Action::Watch:
        break;
    }
    // A replay to watch is read before any window: a file that is none is
    // said in one line, in a box too.
    const bool watching = cmd.action == cli::Action::Watch;
    replay::WatchFile watched;
    if (watching) {
        watched = replay::readWatchFile(cli::folderPath(cmd.watchFile));
        if (!watched.error.empty()) {
            tellBeforeWindow("vindle4: " + watched.error);
            return 2;
        }
    }
    // A folder that cannot hold the table is said now, not after a whole game.
    if (cmd.dataDir) {
        if (const std::string problem = cli::dataDirProblem(*cmd.dataDir); !problem.empty()) {
            tellBeforeWindow("vindle4: " + problem);
            return cli::kBadDataDirStatus;
        }
    }
    try {
        tk::RealClock clock;
        // A replay is watched on game time, moved on by its player.
        tk::ManualClock gameClock{0};
        tk::FontLibrary fonts{assets::find};
        tk::Application app(watching ? static_cast<tk::Clock&>(gameClock) : clock, fonts);
        app.title = kTitle;
        app.programName = "vindle4";
        std::string whyNot;
        std::shared_ptr<audio::Backend> out = audio::openWinAudio(whyNot);
        if (!out) {
            // No device, or the audio service stopped: the game plays on in silence.
            platform::tellUser("vindle4: no sound output (" + whyNot + "); the game runs silent");
            out = std::make_shared<audio::SilentBackend>([&clock] { return clock.nowMs(); });
        }
        // Started by hand, the table lives in the current folder; --desktop
        // keeps it in the user's own data folder (%APPDATA%\Vindle4);
        // --data-dir names a folder outright.
        std::filesystem::path scoreDir = cmd.dataDir ? cli::folderPath(*cmd.dataDir) : ".";
        std::string noDataFolder;
        // Watching touches no table: it shows the replay's own.
        if (watching) scoreDir.clear();
        if (cmd.desktop && !cmd.dataDir && !watching) {
            platform::DataFolder data = platform::userDataFolder("Vindle4");
            if (data)
                scoreDir = data.folder;
            else
                noDataFolder = fallbackFolderMessage(data.error);
        }
        TMainForm form(app, out, scoreDir);
        app.setMainForm(&form);
        if (!noDataFolder.empty()) app.showMessage(noDataFolder);
        tk::win32::WindowOptions window;
        window.windowed = cmd.window;
        window.fit = cmd.scale == cli::Scale::Integer ? tk::ScreenFit::Whole
                     : cmd.scale == cli::Scale::None  ? tk::ScreenFit::Unscaled
                                                      : tk::ScreenFit::Sharp;
        // The screen as the player last had it, kept beside the table.
        settings::ScreenKeeper keeper(scoreDir);
        if (!watching) settings::startAsKept(window, cmd.window, keeper, scoreDir);
        whyNot.clear();
        // A watched replay stands in front of the application in the window.
        std::optional<replay::ReplayWatch> watch;
        if (watching) {
            watch.emplace(watched.replay, app, form, gameClock, clock, watched.name);
            window.events = &*watch;
            window.clock = &clock;
        }
        const int status = tk::win32::runWindow(app, form, window, whyNot);
        if (!whyNot.empty()) tellBeforeWindow("vindle4: " + whyNot);
        return status != 0 || !watch ? status : watch->status();
    } catch (const std::bad_alloc&) {
        tellBeforeWindow("vindle4: out of memory");
        return 1;
    } catch (const std::exception& e) {
        tellBeforeWindow(std::string("vindle4: ") + e.what());
        return 1;
    }
}
