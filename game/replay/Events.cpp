/*
 * Turns events into bytes and bytes back into events. Each item begins with a tag byte that alone
 * tells its kind, followed by just the fields that kind needs, so items carry no length or
 * separator. writeEvent checks nothing; recordable has to be asked first, as it holds events to
 * the limits EventStream::next enforces on reading. A change of tag, field order or limit must
 * therefore be made on both sides, and it makes earlier streams read differently.
 */
#include "game/replay/Events.h"

#include <string>

namespace replay {

namespace {

// The first byte of each item. Timers are 0 to 7 themselves; a key is 16
// to 31, its shift state in the low four bits.
constexpr std::uint8_t kTextTag = 9, kClickTag = 10, kPadsTag = 11, kActivateTag = 12,
                       kCloseTag = 13, kCheckpointTag = 14, kKeyTag = 16;

// The bit order is the one next() takes apart again: Shift 1, Ctrl 2, Alt 4, Caps Lock 8. Shift
// with Alt gives 5, so the key's tag becomes 16 | 5 = 21.
std::uint8_t shiftBits(const tk::ShiftState& s) {
    return std::uint8_t(s.shift | s.ctrl << 1 | s.alt << 2 | s.capsLock << 3);
}

// Far outside any window, yet nowhere near where arithmetic on it overflows.
constexpr std::int64_t kFarthestPoint = 1 << 20;
// Both limits are inclusive, and recordable and next() share them.
constexpr std::int64_t kHighestKey = 1 << 16;
constexpr std::int64_t kMostPads = 64;

} // namespace

// Timermusik leaves the switch by its break, so an id outside the enum also gets a valid
// reference.
tk::Timer& timerOf(game::Timers& t, TimerId id) {
    switch (id) {
    case TimerId::MainTimer:
        return t.MainTimer;
    case TimerId::SegTimer:
        return t.SegTimer;
    case TimerId::GameOverTimer:
        return t.GameOverTimer;
    case TimerId::SpindelTimer:
        return t.SpindelTimer;
    case TimerId::SpindelTimer2:
        return t.SpindelTimer2;
    case TimerId::DodTimer:
        return t.DodTimer;
    case TimerId::HighScoreTimer:
        return t.HighScoreTimer;
    case TimerId::Timermusik:
        break;
    }
    return t.Timermusik;
}

const char* timerName(TimerId id) {
    // The order must follow TimerId, since the id is the index.
    static constexpr const char* names[kTimerCount] = {
        "MainTimer", "SegTimer",  "GameOverTimer",  "SpindelTimer",
        "SpindelTimer2", "DodTimer", "HighScoreTimer", "Timermusik"};
    // The remainder keeps the index inside the table whatever the id holds.
    return names[std::size_t(id) % kTimerCount];
}

// Key 112 with Shift becomes the bytes 17, 112; a click at 52,10 becomes 10, 104, 20, the
// coordinates doubled by the zigzag.
void writeEvent(ByteWriter& w, const Event& e) {
    switch (e.kind) {
    case EventKind::Timer:
        w.byte(std::uint8_t(e.timer));
        return;
    case EventKind::Key:
        w.byte(std::uint8_t(kKeyTag | shiftBits(e.shift)));
        w.varint(std::uint64_t(e.key));
        return;
    case EventKind::Text:
        w.byte(kTextTag);
        w.varint(e.text.size());
        w.bytes(e.text);
        return;
    case EventKind::Click:
        w.byte(kClickTag);
        w.signedVarint(e.x);
        w.signedVarint(e.y);
        return;
    case EventKind::PadsChanged:
        w.byte(kPadsTag);
        w.varint(std::uint64_t(e.pads));
        return;
    case EventKind::Activate:
        w.byte(kActivateTag);
        return;
    case EventKind::Close:
        w.byte(kCloseTag);
        return;
    }
}

// Empty text is refused because next() takes a length of zero for a bad item, while zero pads is
// an ordinary state.
bool recordable(const Event& e) {
    switch (e.kind) {
    case EventKind::Key:
        return e.key > 0 && e.key <= kHighestKey;
    case EventKind::Text:
        return !e.text.empty() && e.text.size() <= kMaxTextBytes;
    case EventKind::Click:
        return e.x >= -kFarthestPoint && e.x <= kFarthestPoint && e.y >= -kFarthestPoint &&
               e.y <= kFarthestPoint;
    case EventKind::PadsChanged:
        return e.pads >= 0 && e.pads <= kMostPads;
    case EventKind::Timer:
    case EventKind::Activate:
    case EventKind::Close:
        break;
    }
    return true;
}

// Three bytes in all, the room Recorder::append sets aside for a checkpoint.
void writeCheckpoint(ByteWriter& w, std::uint64_t digest) {
    w.byte(kCheckpointTag);
    w.fixed(checkpointOf(digest), 2);
}

// After Bad there is no finding the next item, so reading has to stop there. An event's text
// points into the bytes the stream was given and lives no longer than they do.
EventStream::Item EventStream::next() {
    if (r_.atEnd()) return Item::End;
    const std::uint8_t tag = r_.byte();
    event_ = Event();
    // Tags 0 to 7 are the timers themselves; 8 belongs to nothing and ends as Bad in the switch
    // below.
    if (tag < kTimerCount) {
        event_.kind = EventKind::Timer;
        event_.timer = TimerId(tag);
        return Item::Event;
    }
    if ((tag & 0xF0) == kKeyTag) {
        event_.kind = EventKind::Key;
        const std::uint64_t key = r_.varint();
        // Compared at the full 64 bits before the cast to int, so that a huge number cannot wrap
        // round into a valid key.
        if (!r_.ok() || key == 0 || key > std::uint64_t(kHighestKey)) return Item::Bad;
        event_.key = int(key);
        event_.shift = {bool(tag & 1), bool(tag & 2), bool(tag & 4), bool(tag & 8)};
        return Item::Event;
    }
    switch (tag) {
    case kTextTag: {
        event_.kind = EventKind::Text;
        const std::uint64_t n = r_.varint();
        if (n == 0 || n > kMaxTextBytes) return Item::Bad;
        event_.text = r_.bytes(std::size_t(n));
        break;
    }
    case kClickTag:
        event_.kind = EventKind::Click;
        event_.x = int(r_.number(-kFarthestPoint, kFarthestPoint));
        event_.y = int(r_.number(-kFarthestPoint, kFarthestPoint));
        break;
    case kPadsTag: {
        event_.kind = EventKind::PadsChanged;
        const std::uint64_t pads = r_.varint();
        if (pads > std::uint64_t(kMostPads)) return Item::Bad;
        event_.pads = int(pads);
        break;
    }
    case kActivateTag:
        event_.kind = EventKind::Activate;
        break;
    case kCloseTag:
        event_.kind = EventKind::Close;
        break;
    case kCheckpointTag:
        // event_ has been reset by now, so the event before a checkpoint must be used before
        // next() is called again.
        checkpoint_ = std::uint16_t(r_.fixed(2));
        return r_.ok() ? Item::Checkpoint : Item::Bad;
    default:
        return Item::Bad;
    }
    // Catches what the cases left unchecked: a click's coordinate out of range, or a field the
    // bytes ran out in.
    return r_.ok() ? Item::Event : Item::Bad;
}

std::string describe(const Event& e) {
    switch (e.kind) {
    case EventKind::Timer:
        return timerName(e.timer);
    case EventKind::Key:
        return "key " + std::to_string(e.key) + (e.shift.shift ? " with Shift" : "");
    case EventKind::Text:
        return "text of " + std::to_string(e.text.size()) + " bytes";
    case EventKind::Click:
        return "click at " + std::to_string(e.x) + "," + std::to_string(e.y);
    case EventKind::PadsChanged:
        return std::to_string(e.pads) + " pads plugged in";
    case EventKind::Activate:
        return "activation";
    case EventKind::Close:
        return "the window closed";
    }
    return "event";
}

} // namespace replay
