#pragma once
// A mixing output that may be held back: a page's sound before the player's
// first gesture lets it run. While held nothing is mixed, but every voice
// moves on with the clock as if heard, so when the output runs the sound
// joins where the game has it, and the game's questions (is it playing,
// where is it) have the same answers as on an output that runs.
#include "engine/audio/MixingBackend.h"
#include "engine/audio/SilentBackend.h"

#include <cstdint>

namespace audio {

class HeldBackend : public MixingBackend {
  public:
    // Starts held.
    HeldBackend(int outputRate, MillisecondClock clock);

    // The output runs (it asks for sound and mix() moves the voices) or is
    // held (the clock moves them).
    void setRunning(bool running);
    bool running() const { return running_; }

    std::vector<VoiceId> loadBank(std::span<const Sound> sounds) override;
    VoiceId duplicate(VoiceId source) override;
    void release(VoiceId voice) override;
    void replay(VoiceId voice) override;
    void play(VoiceId voice) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) override;
    std::int64_t position(VoiceId voice) override;

  private:
    // While held, moves the voices on to where the clock has them.
    void catchUp();

    int rate_;
    MillisecondClock clock_;
    bool running_ = false;
    std::int64_t heldSince_;
    // Output frames already moved on since then.
    std::int64_t skipped_ = 0;
};

} // namespace audio
