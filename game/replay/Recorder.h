#pragma once
// Records a game as it is played: the start it was played from, then every
// event the game reacted to, with the world's digest every kCheckpointEvery
// events and at the end.
//
// The stream goes into a buffer reserved when the first game starts (a key
// or a click, never the tick) and kept for every later game, so recording
// allocates nothing while a game runs. Where the buffer is full, or an
// event comes that the stream cannot hold, the recording stops just before
// it: what it holds is a replay cut there (End::Cut), which plays back to
// the world as it stood then.
#include "game/replay/Events.h"
#include "game/replay/Replay.h"
#include "game/replay/RuleState.h"

#include <cstddef>
#include <optional>
#include <string>

namespace replay {

// The stream's buffer: some nine hours of play, a day of a game left
// paused.
inline constexpr std::size_t kStreamBufferBytes = 1u << 20;

class Recorder {
  public:
    Recorder(game::Context& g, const screen::PictureSet& pictures,
             std::size_t bufferBytes = kStreamBufferBytes);

    // Whether a game is being recorded.
    bool running() const { return running_; }
    std::uint32_t events() const { return events_; }

    // An event about to reach the game: recorded while a game is; a key or a
    // click is also kept as what may be starting the next one.
    void event(const Event& e);

    // The game starts with the key or click just seen (its handler is the one
    // starting it). A game recorded till now ended just before that event:
    // its replay comes back. Where the event just seen was neither, the new
    // game is not recorded.
    std::optional<Replay> gameStarts();

    // Records from the state as it stands, with no event starting it: a run
    // that set its start from a replay, a benchmark that laid its board. The
    // first game that starts after is still this recording's.
    void recordFromHere();

    // The game ended now: its replay. Nothing where none was recorded.
    std::optional<Replay> finish(End how, std::string name = {});

    // A recording the buffer cut short, once, to be kept like a finished one.
    std::optional<Replay> takeCut();

    // The buffer's size from the next game on (a test's small one).
    void setBufferBytes(std::size_t bytes) { bufferBytes_ = bytes; }

    // The world's digest as it stands.
    std::uint64_t digestNow() const;
    const PictureIndex& pictures() const { return pictures_; }

  private:
    void begin();
    void append(const Event& e);

    game::Context& g_;
    PictureIndex pictures_;
    std::size_t bufferBytes_;
    std::string start_;
    std::string stream_;
    bool running_ = false;
    bool awaitingStart_ = false;
    std::uint32_t events_ = 0;
    // Where the stream stood before the last event (and the checkpoint
    // before it), for taking back an event that starts the next game.
    std::size_t beforeLast_ = 0;
    bool lastStarts_ = false;
    std::optional<Event> starter_;
    std::optional<Replay> cut_;
};

} // namespace replay
