#include "game/replay/Recorder.h"

#include "game/replay/RulesVersion.h"

#ifndef VINDLE_VERSION
#error "VINDLE_VERSION is set by the build"
#endif

namespace replay {

namespace {
bool mayStartAGame(const Event& e) {
    return e.kind == EventKind::Key || e.kind == EventKind::Click;
}
} // namespace

Recorder::Recorder(game::Context& g, const screen::PictureSet& pictures, std::size_t bufferBytes)
    : g_(g), pictures_(pictures), bufferBytes_(bufferBytes) {}

std::uint64_t Recorder::digestNow() const {
    return digest({g_, pictures_});
}

void Recorder::begin() {
    // Reserved here, at a game's start, and kept: the tick never grows it.
    if (stream_.capacity() < bufferBytes_) stream_.reserve(bufferBytes_);
    stream_.clear();
    start_.clear();
    ByteWriter w{start_};
    writeStart(w, {g_, pictures_});
    events_ = 0;
    beforeLast_ = 0;
    lastStarts_ = false;
    running_ = true;
}

void Recorder::append(const Event& e) {
    // The event at its longest, and a checkpoint before it.
    const std::size_t most = e.text.size() + 2 * kMaxVarintBytes + 2 + 3;
    if (!recordable(e) || stream_.size() + most > bufferBytes_) {
        cut_ = finish(End::Cut);
        return;
    }
    beforeLast_ = stream_.size();
    ByteWriter w{stream_};
    if (events_ > 0 && events_ % kCheckpointEvery == 0) writeCheckpoint(w, digestNow());
    writeEvent(w, e);
    ++events_;
}

void Recorder::event(const Event& e) {
    // Only the event just seen may be what starts a game.
    const bool starts = mayStartAGame(e);
    starter_.reset();
    if (starts) starter_ = e;
    if (!running_) return;
    append(e);
    lastStarts_ = starts && running_;
}

std::optional<Replay> Recorder::gameStarts() {
    std::optional<Replay> ended;
    if (running_ && starter_ && awaitingStart_ && events_ == 1 && lastStarts_) {
        // A recording from a set start: this is the game it waited for.
        awaitingStart_ = false;
        starter_.reset();
        return std::nullopt;
    }
    if (running_) {
        if (starter_ && lastStarts_) {
            // The event went into the game before; it belongs to this one.
            stream_.resize(beforeLast_);
            --events_;
        }
        ended = finish(End::NewGame);
    }
    // A game no event of the player's started (a test's call) goes
    // unrecorded.
    if (!starter_) return ended;
    awaitingStart_ = false;
    const Event first = *starter_;
    starter_.reset();
    begin();
    append(first);
    lastStarts_ = true;
    return ended;
}

void Recorder::recordFromHere() {
    begin();
    awaitingStart_ = true;
}

std::optional<Replay> Recorder::finish(End how, std::string name) {
    if (!running_) return std::nullopt;
    running_ = false;
    awaitingStart_ = false;
    Replay r;
    r.rulesVersion = kRulesVersion;
    r.programVersion = VINDLE_VERSION;
    r.end = how;
    r.digest = digestNow();
    r.score = g_.W.Score;
    r.level = g_.W.Level;
    r.name = std::move(name);
    r.events = events_;
    r.start = start_;
    r.stream = stream_;
    return r;
}

std::optional<Replay> Recorder::takeCut() {
    std::optional<Replay> r = std::move(cut_);
    cut_.reset();
    return r;
}

} // namespace replay
