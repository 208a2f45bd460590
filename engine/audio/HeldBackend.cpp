/*
 * Each voice call first moves the voices on to the clock's present and then does the mixing
 * backend's own work, so a call made while held acts on current positions. skipped_ counts the
 * output frames already applied since heldSince_.
 */
#include "engine/audio/HeldBackend.h"

namespace audio {

// heldSince_ calls the member clock_, so clock_ must stay declared before it.
HeldBackend::HeldBackend(int outputRate, MillisecondClock clock)
    : MixingBackend(outputRate), rate_(outputRate), clock_(std::move(clock)), heldSince_(clock_()) {
}

void HeldBackend::catchUp() {
    if (running_) return;
    const std::int64_t due = (clock_() - heldSince_) * rate_ / 1000;
    // At 44100 Hz, due is 441 after 10 ms and 661 after 15 ms, so the second call skips 220.
    // Counting from the start of the hold keeps rounding losses from adding up.
    if (due > skipped_) {
        skip(due - skipped_);
        skipped_ = due;
    }
}

void HeldBackend::setRunning(bool running) {
    if (running == running_) return;
    if (running) {
        // Comes before running_ turns true, because catchUp() does nothing from then on.
        catchUp();
    } else {
        heldSince_ = clock_();
        skipped_ = 0;
    }
    running_ = running;
}

std::vector<VoiceId> HeldBackend::loadBank(std::span<const Sound> sounds) {
    catchUp();
    return MixingBackend::loadBank(sounds);
}
VoiceId HeldBackend::duplicate(VoiceId source) {
    catchUp();
    return MixingBackend::duplicate(source);
}
void HeldBackend::release(VoiceId voice) {
    catchUp();
    MixingBackend::release(voice);
}
void HeldBackend::replay(VoiceId voice) {
    catchUp();
    MixingBackend::replay(voice);
}
void HeldBackend::play(VoiceId voice) {
    catchUp();
    MixingBackend::play(voice);
}
void HeldBackend::stop(VoiceId voice) {
    catchUp();
    MixingBackend::stop(voice);
}
bool HeldBackend::playing(VoiceId voice) {
    catchUp();
    return MixingBackend::playing(voice);
}
std::int64_t HeldBackend::position(VoiceId voice) {
    catchUp();
    return MixingBackend::position(voice);
}

} // namespace audio
