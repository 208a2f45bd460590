#pragma once
// What a recording holds between its start and its end: everything the
// game reacted to, in the order it reacted, and never when. A timer firing
// is named by its timer; a key by its code and shift state; a click by its
// point on the game screen (Panelspel), wherever the window put that; text
// by its bytes. A pad's buttons and stick reach the game as the keys they
// give (TMainForm::onPadButton), so they are recorded as those keys; only
// the number of pads plugged in, which lays out the help panel, is its own.
#include "game/replay/Bytes.h"
#include "game/state/Timers.h"
#include "engine/toolkit/Keys.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace replay {

// The eight timers, in the order of game::Timers.
enum class TimerId : std::uint8_t {
    MainTimer,
    SegTimer,
    GameOverTimer,
    SpindelTimer,
    SpindelTimer2,
    DodTimer,
    HighScoreTimer,
    Timermusik,
};
inline constexpr int kTimerCount = 8;
tk::Timer& timerOf(game::Timers& t, TimerId id);
const char* timerName(TimerId id);

enum class EventKind : std::uint8_t { Timer, Key, Text, Click, PadsChanged, Activate, Close };

struct Event {
    EventKind kind = EventKind::Timer;
    TimerId timer = TimerId::MainTimer;
    int key = 0;
    tk::ShiftState shift;
    std::string_view text; // where the event was read from
    int x = 0, y = 0;      // a point of the game screen
    int pads = 0;
};

// The longest text one event may carry: far beyond what a key types.
inline constexpr std::size_t kMaxTextBytes = 4096;
// The most bytes one event takes in the recording.
inline constexpr std::size_t kMaxEventBytes = kMaxTextBytes + 2 * kMaxVarintBytes + 2;

void writeEvent(ByteWriter& w, const Event& e);
// Whether the stream can hold the event as it is: a key code, a point, a
// number of pads or a text beyond what it reads back is not recorded, and
// the recording stops before it.
bool recordable(const Event& e);

// Every this many events the recording keeps 16 bits of the world's digest,
// so a replay that parts from its game is caught within as many (or, once
// in 65536, within twice as many: worlds that differ go on differing).
inline constexpr std::uint32_t kCheckpointEvery = 64;
constexpr std::uint16_t checkpointOf(std::uint64_t digest) {
    return std::uint16_t(digest);
}
void writeCheckpoint(ByteWriter& w, std::uint64_t digest);

// The stream of events and checkpoints as the recording wrote it.
class EventStream {
  public:
    explicit EventStream(std::string_view bytes) : r_(bytes) {}
    enum class Item { Event, Checkpoint, End, Bad };
    // The next item: an event (event()), a checkpoint (checkpoint()), the end
    // of the bytes, or bytes that are no event.
    Item next();
    const Event& event() const { return event_; }
    std::uint16_t checkpoint() const { return checkpoint_; }
    std::size_t position() const { return r_.position(); }

  private:
    ByteReader r_;
    Event event_;
    std::uint16_t checkpoint_ = 0;
};

// An event in words, for a verdict ("key 112", "MainTimer", "click 52,10").
std::string describe(const Event& e);

} // namespace replay
