/*
 * Feeds a form one recorded event per step() and stops at the first sign that the played world
 * differs from the recorded one. setStart() comes first, then step() for as long as it returns
 * Played, and finish() after Done. nextTime() may be called between steps: it reads one stream
 * item ahead into pending_, which step() then takes, so no item is lost or played twice. The
 * form's callback fills ended_, which later steps and finish() check.
 */
#include "game/ReplayPlayer.h"

#include "game/replay/RuleState.h"
#include "engine/toolkit/Application.h"

#include <algorithm>
#include <cstdio>

namespace replay {

namespace {

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

} // namespace

// The replay, application, form and clock are held by reference and must outlive the player. The
// form's callback captures this, so the player must stay at its address while the form may call
// it.
ReplayPlayer::ReplayPlayer(const Replay& r, tk::Application& app, TMainForm& form,
                           tk::ManualClock& clock)
    : replay_(r), app_(app), form_(form), clock_(clock), stream_(r.stream) {
    // A replay's game ends at the save's turn: the save itself never comes.
    form_.ScoreTurn = [](const game::TurnedSave&) {};
    form_.KeepReplays = false;
    form_.onGameRecorded = [this](const Replay& ended) {
        // Within the event being played.
        ended_ = ended;
        // The callback runs inside deliver(), before step() counts the event: a game ended by the
        // first event gives 1.
        endedAfter_ = played_ + 1;
    };
}

std::uint64_t ReplayPlayer::digest() const {
    return form_.Recording.digestNow();
}

// Bytes left over after the start make it corrupt too. Game time counts from the clock as it
// stands once the start is read, and recordFromHere() comes last because the digest and event
// count compared later must belong to that world.
bool ReplayPlayer::setStart(std::string& why) {
    ByteReader r(replay_.start);
    if (!readStart(r, {form_.context(), form_.Recording.pictures()}, why)) return false;
    if (!r.atEnd()) {
        why = "its start is longer than a start";
        return false;
    }
    startMs_ = clock_.nowMs();
    form_.Recording.recordFromHere();
    return true;
}

std::string ReplayPlayer::after(const char* what) const {
    if (played_ == 0) return std::string(what) + " at its start, before any event";
    return std::string(what) + " after event " + std::to_string(played_) + " of " +
           std::to_string(replay_.events) + " (" + describe(last_) + "), at " +
           gameTimeText(gameTime()) + " of game time";
}

// Whatever is not a timer, a checkpoint or the end included, is due at once. A timer is due at its
// deadline, or now if that has passed: with the clock at 1000, a deadline of 1020 gives 1020 and
// one of 980 gives 1000.
std::int64_t ReplayPlayer::nextTime() {
    if (!pending_) pending_ = stream_.next();
    const std::int64_t now = clock_.nowMs();
    if (*pending_ != EventStream::Item::Event || stream_.event().kind != EventKind::Timer)
        return now;
    const tk::Timer& t = timerOf(form_, stream_.event().timer);
    return std::max(now, t.deadline());
}

bool ReplayPlayer::deliver(const Event& e, std::string& why) {
    switch (e.kind) {
    case EventKind::Timer: {
        tk::Timer& t = timerOf(form_, e.timer);
        // The real loop never fires a timer that is stopped.
        if (!t.enabled() || t.interval() <= 0) {
            why = "the worlds differ: " + std::string(timerName(e.timer)) + ", event " +
                  std::to_string(played_ + 1) + ", fires in the recording but is stopped here" +
                  ", at " + gameTimeText(gameTime()) + " of game time";
            return false;
        }
        // The clock moves before the timer fires, so the game reads the deadline as its present
        // time. The maximum keeps the clock from going backwards.
        clock_.set(std::max(clock_.nowMs(), t.deadline()));
        app_.fire(t);
        break;
    }
    case EventKind::Key:
        app_.keyDown(e.key, e.shift);
        break;
    case EventKind::Text:
        app_.textInput(e.text);
        break;
    case EventKind::Click:
        app_.click(form_.Panelspel->left() + e.x, form_.Panelspel->top() + e.y);
        break;
    case EventKind::PadsChanged:
        app_.padsChanged(e.pads);
        break;
    case EventKind::Activate:
        app_.activate();
        break;
    case EventKind::Close:
        app_.closeRequested();
        break;
    }
    // Nothing but the rules' own faults shows a message here; the recording
    // never saw what the player answered to one.
    while (app_.messageShowing()) app_.dismissMessage();
    return true;
}

// A call plays at most one event. Checkpoints ahead of it are compared on the way, so a call may
// return Parted or Done without playing anything.
ReplayPlayer::Step ReplayPlayer::step(std::string& why) {
    for (;;) {
        if (!pending_) pending_ = stream_.next();
        const EventStream::Item item = *pending_;
        pending_.reset();
        switch (item) {
        case EventStream::Item::End:
            if (played_ != replay_.events) {
                why = "corrupt: its head gives " + std::to_string(replay_.events) +
                      " events, its stream holds " + std::to_string(played_);
                return Step::Bad;
            }
            return Step::Done;
        case EventStream::Item::Bad:
            why = "corrupt: event " + std::to_string(played_ + 1) + " is no event (byte " +
                  std::to_string(stream_.position()) + " of its stream)";
            return Step::Bad;
        case EventStream::Item::Checkpoint:
            if (checkpointOf(digest()) != stream_.checkpoint()) {
                why = after("the worlds differ") + "; they agreed after event " +
                      std::to_string(agreedAt_);
                return Step::Parted;
            }
            // Bounds the search for a difference: agreeing after event 200 and failing after 300
            // means it showed between the two.
            agreedAt_ = played_;
            continue;
        case EventStream::Item::Event:
            break;
        }
        if (played_ == replay_.events) {
            why = "corrupt: its stream holds more events than the " +
                  std::to_string(replay_.events) + " its head gives";
            return Step::Bad;
        }
        // An earlier event ended the game here, so one more recorded event means the recording
        // went on. A checkpoint or the stream's end may still follow.
        if (ended_) {
            why = "the worlds differ: the game ended (" + std::string(endName(ended_->end)) +
                  ") after event " + std::to_string(endedAfter_) + " of " +
                  std::to_string(replay_.events);
            return Step::Parted;
        }
        const Event e = stream_.event();
        if (!deliver(e, why)) return Step::Parted;
        // Counted before the test below, which compares the form's own event count with it.
        ++played_;
        last_ = e;
        // Each event reaches the game as it did when it was recorded; one that
        // starts a game is the recording's own first.
        if (!ended_ && form_.Recording.running() && form_.Recording.events() != played_) {
            why = "the worlds differ: event " + std::to_string(played_) + " (" + describe(e) +
                  ") did not reach the game as it did, at " + gameTimeText(gameTime()) +
                  " of game time";
            return Step::Parted;
        }
        return Step::Played;
    }
}

bool ReplayPlayer::finish(std::string& why) {
    // A game left for a new one, or cut, is still running where it ended.
    const bool runs = replay_.end == End::NewGame || replay_.end == End::Cut;
    if (runs && ended_) {
        why = "the worlds differ: the game ended (" + std::string(endName(ended_->end)) +
              ") after event " + std::to_string(endedAfter_) + ", where the recording goes on";
        return false;
    }
    if (!runs && (!ended_ || ended_->end != replay_.end)) {
        why = "the worlds differ: the recording ended (" + std::string(endName(replay_.end)) +
              ") after its last event, the game here " +
              (ended_ ? std::string("ended (") + endName(ended_->end) + ")" : "goes on");
        return false;
    }
    // An ended game is judged by the digest kept with it, since the form may have moved on within
    // the same event. This comparison also covers the events after the last checkpoint.
    const std::uint64_t now = ended_ ? ended_->digest : digest();
    if (now != replay_.digest) {
        why = after("the worlds differ at the end,") + ": its head claims digest " +
              hex(replay_.digest) + ", the world here " + hex(now) + "; they agreed after event " +
              std::to_string(agreedAt_);
        return false;
    }
    return true;
}

// Drops what is below a tenth and lets minutes grow past 59: 723456 ms is 7234 tenths, so 12
// minutes, 723 % 60 = 3 seconds and 4 tenths. A negative time reads as zero.
std::string gameTimeText(std::int64_t ms) {
    if (ms < 0) ms = 0;
    const std::int64_t tenths = ms / 100;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
    return buf;
}

} // namespace replay
