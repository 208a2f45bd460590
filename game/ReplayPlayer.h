#pragma once
// A replay played back on the game itself. The form is set to the start the
// replay holds, then handed each recorded event through the application, as
// the real window hands it: keys, text, clicks at their point of the game
// screen, each timer fired at its own deadline on the manual clock. That
// deadline is the game time the event happens at: a window that shows a
// replay plays the same events as its clock reaches their times.
//
// The form records the game again as it is played back, and the player
// compares as it goes: every event must reach the game as it did, every
// checkpoint's digest match the world's, and the game end as it ended.
#include "game/MainForm.h"
#include "game/replay/Events.h"
#include "game/replay/Replay.h"
#include "engine/toolkit/Clock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace replay {

class ReplayPlayer {
  public:
    // form is started on app (create, show, size, activate), app runs on
    // clock, and nothing but the player hands it events from now on.
    ReplayPlayer(const Replay& r, tk::Application& app, TMainForm& form, tk::ManualClock& clock);

    // Sets the form to the replay's start. False where the start holds what
    // no game can (the replay is corrupt): why says what.
    bool setStart(std::string& why);

    enum class Step {
        Played, // one event played, the worlds agree so far
        Parted, // the worlds differ: why says after which event
        Done,   // every event played; finish() gives the verdict
        Bad,    // bytes that are no event: why says where
    };
    // The game time the next event happens at, on the clock.
    std::int64_t nextTime();
    Step step(std::string& why);
    // After Done: whether the game ended as recorded, and as the same world.
    bool finish(std::string& why);

    std::uint32_t played() const { return played_; }
    // The event played last.
    const Event& lastEvent() const { return last_; }
    std::int64_t gameTime() const { return clock_.nowMs() - startMs_; }
    // The played world's digest, as it stands.
    std::uint64_t digest() const;

  private:
    std::string after(const char* what) const;
    bool deliver(const Event& e, std::string& why);

    const Replay& replay_;
    tk::Application& app_;
    TMainForm& form_;
    tk::ManualClock& clock_;
    EventStream stream_;
    std::int64_t startMs_ = 0;
    std::uint32_t played_ = 0;
    std::uint32_t agreedAt_ = 0;
    Event last_;
    std::optional<EventStream::Item> pending_;
    std::optional<Replay> ended_;
    std::uint32_t endedAfter_ = 0;
};

// A game time as minutes, seconds and tenths: "12:03.4".
std::string gameTimeText(std::int64_t ms);

} // namespace replay
