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
    if (!recordable(e) || stream_.size() + kMaxEventBytes + 8 > bufferBytes_) {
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
    const bool starts = mayStartAGame(e);
    if (starts) starter_ = e;
    if (!running_) return;
    append(e);
    lastStarts_ = starts && running_;
}

std::optional<Replay> Recorder::gameStarts() {
    if (!starter_) return std::nullopt;
    std::optional<Replay> ended;
    if (running_) {
        if (awaitingStart_ && events_ == 1 && lastStarts_) {
            // A recording from a set start: this is the game it waited for.
            awaitingStart_ = false;
            return std::nullopt;
        }
        if (lastStarts_) {
            // The event went into the game before; it belongs to this one.
            stream_.resize(beforeLast_);
            --events_;
        }
        ended = finish(End::NewGame);
    }
    awaitingStart_ = false;
    begin();
    append(*starter_);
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
