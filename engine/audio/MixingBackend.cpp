/*
 * Keeps two tables in step by voice id: voices_ is the state mix() reads and advances, keepers_
 * the ownership that stays with the game thread. A slot's samples are stored in its keeper before
 * its voice is filled in, and the voice is blanked before the keeper drops them, so the mixer
 * never holds a pointer to freed samples.
 */
#include "engine/audio/MixingBackend.h"

#include "engine/platform/Memory.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace audio {

// Holds the output's lock for a scope, and gives it back on an exception too. No method here takes
// a second Guard while one is alive, so the lock need not be recursive.
class MixingBackend::Guard {
  public:
    explicit Guard(MixingBackend& backend) : backend_(backend) { backend_.lock(); }
    ~Guard() { backend_.unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    MixingBackend& backend_;
};

MixingBackend::MixingBackend(int outputRate) : outputRate_(outputRate) {
    if (outputRate <= 0) throw std::invalid_argument("the output rate must be positive");
    // The bank and its copies fit without ever growing the table.
    voices_.resize(32);
    // Both tables must have the same length, since one id indexes both.
    keepers_.resize(32);
}

void MixingBackend::mix(std::span<std::int16_t> stereoOut) {
    mixVoices(voices_, stereoOut);
    // Stopped voices are visited too: one that ended stands at 0 again, and this call resets its
    // letGoBytes mark.
    for (MixVoice& v : voices_)
        if (v.pagedIn) letGoOfPlayed(v, platform::letGoOfPages);
}

bool MixingBackend::anyPlaying() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const MixVoice& v) { return v.playing; });
}

void MixingBackend::skip(std::int64_t outputFrames) {
    Guard guard(*this);
    skipVoices(voices_, outputFrames);
}

// The range test comes first, so a slot is looked up only inside the table. This needs no lock
// because mix() does not touch keepers_.
void MixingBackend::check(VoiceId voice) const {
    if (voice < 0 || static_cast<std::size_t>(voice) >= keepers_.size() ||
        !keepers_[static_cast<std::size_t>(voice)].used)
        throw std::out_of_range("no sound voice " + std::to_string(voice));
}

void MixingBackend::makeRoom(std::size_t n) {
    const auto free = static_cast<std::size_t>(
        std::count_if(keepers_.begin(), keepers_.end(), [](const Keeper& k) { return !k.used; }));
    if (free >= n) return;
    // At least doubles the table: with 32 slots, 5 of them free and 40 wanted, it grows to max(64,
    // 67) = 67.
    std::vector<MixVoice> grown(std::max(2 * voices_.size(), voices_.size() + n - free));
    {
        Guard guard(*this);
        std::copy(voices_.begin(), voices_.end(), grown.begin());
        // The old storage is now in grown and is freed on return, after the lock has been given
        // back.
        voices_.swap(grown);
    }
    keepers_.resize(voices_.size());
}

// Needs a free slot, so callers run makeRoom() first; the search result is used without a test for
// the end.
VoiceId MixingBackend::takeFreeSlot() {
    auto it =
        std::find_if(keepers_.begin(), keepers_.end(), [](const Keeper& k) { return !k.used; });
    it->used = true;
    return static_cast<VoiceId>(it - keepers_.begin());
}

std::vector<VoiceId> MixingBackend::loadBank(std::span<const Sound> sounds) {
    std::vector<MixVoice> made;
    made.reserve(sounds.size());
    for (const Sound& sound : sounds) made.push_back(mixVoiceFor(sound, outputRate_));
    std::vector<VoiceId> ids;
    ids.reserve(sounds.size());
    // Room for the new bank beside the old one: everything that can fail is
    // done while the old bank still plays.
    makeRoom(sounds.size());

    // Silence the old bank; its samples are let go only once the mixer can
    // no longer see them (copies hold their own share).
    {
        Guard guard(*this);
        for (std::size_t i = 0; i < keepers_.size(); ++i)
            if (keepers_[i].used && keepers_[i].bank) voices_[i] = MixVoice{};
    }
    for (Keeper& k : keepers_)
        if (k.used && k.bank) k = Keeper{};

    // Slots of the old bank are reused, but surviving copies keep theirs: with a copy in slot 2,
    // three sounds may get ids 0, 1 and 3. An id is therefore not a sound index.
    for (const Sound& sound : sounds) {
        const VoiceId id = takeFreeSlot();
        Keeper& k = keepers_[static_cast<std::size_t>(id)];
        k.bank = true;
        k.data = sound.data;
        ids.push_back(id);
    }
    Guard guard(*this);
    for (std::size_t i = 0; i < ids.size(); ++i)
        voices_[static_cast<std::size_t>(ids[i])] = made[i];
    return ids;
}

VoiceId MixingBackend::duplicate(VoiceId source) {
    check(source);
    makeRoom(1);
    const VoiceId id = takeFreeSlot();
    // The copy takes its own share of the samples and leaves bank false, so loadBank() passes it
    // over and it can outlive its source.
    keepers_[static_cast<std::size_t>(id)].data = keepers_[static_cast<std::size_t>(source)].data;
    Guard guard(*this);
    // Read under the lock, since mix() may be advancing the source.
    MixVoice copy = voices_[static_cast<std::size_t>(source)];
    copy.position = 0;
    copy.playing = false;
    voices_[static_cast<std::size_t>(id)] = copy;
    return id;
}

void MixingBackend::release(VoiceId voice) {
    check(voice);
    {
        Guard guard(*this);
        voices_[static_cast<std::size_t>(voice)] = MixVoice{};
    }
    // This may free the samples, so it waits until the lock has been given back.
    keepers_[static_cast<std::size_t>(voice)] = Keeper{};
}

void MixingBackend::replay(VoiceId voice) {
    check(voice);
    Guard guard(*this);
    MixVoice& v = voices_[static_cast<std::size_t>(voice)];
    v.position = 0;
    v.playing = true;
}

void MixingBackend::play(VoiceId voice) {
    check(voice);
    Guard guard(*this);
    // The position stays: a stopped voice resumes there, and one that ended starts over from 0.
    voices_[static_cast<std::size_t>(voice)].playing = true;
}

void MixingBackend::stop(VoiceId voice) {
    check(voice);
    Guard guard(*this);
    voices_[static_cast<std::size_t>(voice)].playing = false;
}

bool MixingBackend::playing(VoiceId voice) {
    check(voice);
    Guard guard(*this);
    return voices_[static_cast<std::size_t>(voice)].playing;
}

std::int64_t MixingBackend::position(VoiceId voice) {
    check(voice);
    Guard guard(*this);
    return voices_[static_cast<std::size_t>(voice)].frame();
}

} // namespace audio
