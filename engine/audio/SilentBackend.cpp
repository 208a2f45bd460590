/*
 * Works positions out from the clock when asked instead of advancing them: a playing voice keeps
 * the frame it started from and the time it started. Nothing notices an ending by itself, so
 * play(), stop(), playing() and position() call settle() before they use the state.
 */
#include "engine/audio/SilentBackend.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace audio {

SilentBackend::SilentBackend(MillisecondClock clock) : clock_(std::move(clock)) {
    // An empty std::function would otherwise throw only at the first clock call.
    if (!clock_) throw std::invalid_argument("a silent sound output needs a clock");
}

SilentBackend::Voice& SilentBackend::voice(VoiceId id) {
    // Shares the checks of the const lookup; casting const away is allowed because this object is
    // not const.
    return const_cast<Voice&>(std::as_const(*this).voice(id));
}

const SilentBackend::Voice& SilentBackend::voice(VoiceId id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= voices_.size() ||
        !voices_[static_cast<std::size_t>(id)].used)
        throw std::out_of_range("no sound voice " + std::to_string(id));
    return voices_[static_cast<std::size_t>(id)];
}

const SilentBackend::Label& SilentBackend::label(VoiceId id) const {
    return voice(id).label;
}

// Does not mark the slot used, so the caller must fill it before asking for another. Growing the
// table invalidates references to voices.
VoiceId SilentBackend::freeSlot() {
    auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.used; });
    if (it == voices_.end()) it = voices_.insert(voices_.end(), Voice{});
    return static_cast<VoiceId>(it - voices_.begin());
}

std::vector<VoiceId> SilentBackend::loadBank(std::span<const Sound> sounds) {
    // Whatever can fail comes before the old bank is freed.
    std::vector<VoiceId> ids;
    ids.reserve(sounds.size());
    // Room for the whole bank even if no slot comes free, so freeSlot() does not reallocate in the
    // loop below.
    voices_.reserve(voices_.size() + sounds.size());
    for (Voice& v : voices_)
        if (v.used && v.bank) v = Voice{};
    for (const Sound& sound : sounds) {
        const VoiceId id = freeSlot();
        Voice& v = voices_[static_cast<std::size_t>(id)];
        v.used = true;
        v.bank = true;
        v.label = {sound.name, -1};
        v.frames = sound.frames();
        // A rate of at least 1 lets a playing voice reach its end.
        v.sampleRate = sound.format.sampleRate > 0 ? sound.format.sampleRate : 1;
        ids.push_back(id);
    }
    return ids;
}

VoiceId SilentBackend::duplicate(VoiceId source) {
    // Copied by value, because freeSlot() may move the table.
    Voice copy = voice(source);
    copy.bank = false;
    copy.playing = false;
    copy.from = 0;
    // Numbers run on per sound name and are not given back: after copies 0 and 1 are released, the
    // next is 2.
    copy.label.copy = copiesMade_[copy.label.sound]++;
    const VoiceId id = freeSlot();
    voices_[static_cast<std::size_t>(id)] = std::move(copy);
    return id;
}

void SilentBackend::release(VoiceId id) {
    voice(id) = Voice{};
}

// A clock that steps back counts as no time passed. From frame 1000 at 22050 Hz, 200 ms give 1000
// + 4410 = 5410. The result can lie past the end until settle() is called.
std::int64_t SilentBackend::sounded(const Voice& v, std::int64_t now) const {
    const std::int64_t ms = std::max<std::int64_t>(0, now - v.startedAt);
    return v.from + ms * v.sampleRate / 1000;
}

void SilentBackend::settle(Voice& v, std::int64_t now) {
    // An empty sound ends at once, as 0 >= 0.
    if (v.playing && sounded(v, now) >= v.frames) {
        v.playing = false;
        v.from = 0;
    }
}

void SilentBackend::replay(VoiceId id) {
    Voice& v = voice(id);
    v.playing = true;
    v.from = 0;
    v.startedAt = clock_();
}

void SilentBackend::play(VoiceId id) {
    Voice& v = voice(id);
    const std::int64_t now = clock_();
    settle(v, now);
    // A playing voice keeps its startedAt; resetting it would lose the time already played.
    if (!v.playing) {
        v.playing = true;
        v.startedAt = now;
    }
}

void SilentBackend::stop(VoiceId id) {
    Voice& v = voice(id);
    const std::int64_t now = clock_();
    settle(v, now);
    if (v.playing) {
        v.from = sounded(v, now);
        v.playing = false;
    }
}

bool SilentBackend::playing(VoiceId id) {
    Voice& v = voice(id);
    settle(v, clock_());
    return v.playing;
}

std::int64_t SilentBackend::position(VoiceId id) {
    Voice& v = voice(id);
    const std::int64_t now = clock_();
    settle(v, now);
    return v.playing ? sounded(v, now) : v.from;
}

} // namespace audio
