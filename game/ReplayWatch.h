#pragma once
// A replay watched in the real window, with its sounds. The window's input,
// frames and waits come here instead of to the application: the player's
// own keys never reach the game (P pauses, the arrows change the speed,
// Escape ends it), and each recorded event is handed to the game when the
// watch's clock reaches its game time.
//
// The game runs on a manual clock, as when a replay is verified, and the
// player moves it to each timer's deadline and fires that timer itself. The
// window's own wait is not allowed to fire the game's timers: a wake that
// comes late would put a timer's next deadline off the recorded one, and two
// timers due together would fire in the loop's order, not the recording's.
// The watch's clock is game time (real time times the speed, held while
// paused); the window sleeps until it reaches the next event's time.
#include "game/MainForm.h"
#include "game/ReplayPlayer.h"
#include "game/replay/Replay.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Clock.h"
#include "engine/toolkit/HostWindow.h"
#include "engine/toolkit/Label.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace replay {

// The replay --replay names, read before any window so that a file that is
// none is said in one line and no window opens. Every program's entry reads
// it so.
struct WatchFile {
    Replay replay;
    std::string name;  // the file as the player's text, heading the watch's lines
    std::string error; // empty, or one line headed by the name: the exit is 2
};
WatchFile readWatchFile(const std::filesystem::path& file);

class ReplayWatch final : public tk::WindowEvents {
  public:
    // app runs on gameClock and shows form; real is the window's clock;
    // name (the file) heads the line that says why a replay stopped.
    ReplayWatch(const Replay& r, tk::Application& app, TMainForm& form,
                tk::ManualClock& gameClock, const tk::Clock& real, std::string name = {});

    // The program's exit status once the window closes: 0 watched to its end
    // or ended by the player, 1 the worlds parted, 2 no replay this game
    // plays; why says it in one line.
    int status() const { return status_; }
    const std::string& why() const { return why_; }

    static constexpr int kTopSpeed = 8;
    int speed() const { return speed_; }
    bool paused() const { return paused_; }
    bool ended() const { return ended_; }
    // The recorded events played so far.
    std::uint32_t played() const { return player_.played(); }
    // Game time as the watch's clock reads it, on the game's clock.
    std::int64_t watchTime() const;
    const std::string& line() const { return label_.caption(); }

    void start(const std::function<tk::Size()>& showWindow) override;
    void keyDown(int vk, tk::ShiftState shift) override;
    void textInput(std::string_view) override {}
    void mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void resize(int w, int h) override { app_.resize(w, h); }
    void activate() override {}
    void closeRequested() override { close(); }
    void padPlugged(tk::PadId) override {}
    void padUnplugged(tk::PadId) override {}
    void padButton(tk::PadId, tk::PadButton, bool) override {}
    void padAxis(tk::PadId, tk::PadAxis, int) override {}
    void padsChanged(int) override {}
    tk::Cursor cursorAt(int x, int y) const override { return app_.cursorAt(x, y); }
    bool needsRedraw() const override { return app_.needsRedraw(); }
    const std::vector<tk::Rect>& renderChanges(tk::Canvas& canvas) override {
        return app_.renderChanges(canvas);
    }
    // On the real clock: when the watch's clock reaches the next event.
    std::optional<std::int64_t> nextDeadline() const override;
    // Plays every event whose game time has come.
    void fireDueTimers() override;
    // Only the player ends the watch: a replay that quits the game (F6)
    // keeps its last frame up like any other.
    bool terminated() const override { return closed_; }

  private:
    // The watch's clock starts again from where it stands now.
    void rebase();
    void close();
    void showLine();
    void fail(int status, const std::string& why);

    ReplayPlayer player_;
    tk::Application& app_;
    TMainForm& form_;
    tk::ManualClock& gameClock_;
    const tk::Clock& real_;
    const std::string name_;
    tk::Label label_{"ReplayText"};
    std::int64_t baseGame_ = 0, baseReal_ = 0;
    // The game time of the next event, kept so the wait asks nothing of the
    // player's stream.
    std::int64_t next_ = 0;
    int speed_ = 1;
    bool paused_ = false;
    bool ended_ = false;
    bool closed_ = false;
    int status_ = 0;
    std::string why_;
};

} // namespace replay
