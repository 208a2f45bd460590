/*
 * Runs each operation on the silent backend and appends a record of it, which toString() turns
 * into a short line to compare. record() names the sound and copy through label(), so the order of
 * the two steps in an override matters.
 */
#include "engine/audio/TestBackend.h"

#include <ostream>

namespace audio {

std::string SoundRecord::toString() const {
    const char* verb = "";
    switch (op) {
    case SoundOp::Replay:
        verb = "replay";
        break;
    case SoundOp::Play:
        verb = "play";
        break;
    case SoundOp::Stop:
        verb = "stop";
        break;
    case SoundOp::Duplicate:
        verb = "duplicate";
        break;
    case SoundOp::Release:
        verb = "release";
        break;
    case SoundOp::Rebuild:
        verb = "rebuild";
        break;
    }
    std::string text = verb;
    if (!sound.empty()) text.append(" ").append(sound);
    // Copy 0 is a copy too, so only a negative number is left out: sound "Slurp" with copy 3 gives
    // "play Slurp#3", with -1 "play Slurp".
    if (copy >= 0) text.append("#").append(std::to_string(copy));
    return text;
}

std::ostream& operator<<(std::ostream& out, const SoundRecord& record) {
    return out << record.toString();
}

std::vector<std::string> TestBackend::recordStrings() const {
    std::vector<std::string> out;
    out.reserve(records_.size());
    for (const SoundRecord& r : records_) out.push_back(r.toString());
    return out;
}

void TestBackend::record(VoiceId voice, SoundOp op) {
    const Label& l = label(voice);
    records_.push_back({l.sound, l.copy, op});
}

std::vector<VoiceId> TestBackend::loadBank(std::span<const Sound> sounds) {
    std::vector<VoiceId> ids = SilentBackend::loadBank(sounds);
    records_.push_back({"", -1, SoundOp::Rebuild});
    return ids;
}

VoiceId TestBackend::duplicate(VoiceId source) {
    const VoiceId copy = SilentBackend::duplicate(source);
    record(copy, SoundOp::Duplicate);
    return copy;
}

void TestBackend::release(VoiceId voice) {
    // Recorded before the base class lets the voice go, as the record needs its label. The other
    // overrides record afterwards, so an operation that throws there leaves no record.
    record(voice, SoundOp::Release);
    SilentBackend::release(voice);
}

void TestBackend::replay(VoiceId voice) {
    SilentBackend::replay(voice);
    record(voice, SoundOp::Replay);
}

void TestBackend::play(VoiceId voice) {
    SilentBackend::play(voice);
    record(voice, SoundOp::Play);
}

void TestBackend::stop(VoiceId voice) {
    SilentBackend::stop(voice);
    record(voice, SoundOp::Stop);
}

} // namespace audio
