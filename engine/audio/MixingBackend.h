#pragma once
// A backend that mixes every voice itself, for an output that asks for
// samples from a thread of its own. The game thread changes voice state only
// under the output's lock, and only by a few assignments: nothing is
// allocated or freed while the lock is held, so the output thread never waits
// longer than a copy of state. Positions advance in mix().
#include "engine/audio/Backend.h"
#include "engine/audio/Mixer.h"

#include <cstdint>
#include <span>
#include <vector>

namespace audio {

class MixingBackend : public Backend {
  public:
    explicit MixingBackend(int outputRate);

    // Fills interleaved 16-bit stereo frames at the output rate. The output
    // thread calls it with the lock held.
    void mix(std::span<std::int16_t> stereoOut);

    // Moves the playing voices on by outputFrames as if mixed, silently, for
    // a span of time in which the output asked for nothing.
    void skip(std::int64_t outputFrames);

    std::vector<VoiceId> loadBank(std::span<const Sound> sounds) override;
    VoiceId duplicate(VoiceId source) override;
    void release(VoiceId voice) override;
    void replay(VoiceId voice) override;
    void play(VoiceId voice) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) override;
    std::int64_t position(VoiceId voice) override;

  protected:
    // Keeps mix() from running while held.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Whether any voice sounds; the output's thread asks with the lock held.
    bool anyPlaying() const;

  private:
    class Guard;
    // What only the game thread touches: who owns a slot, and the samples
    // that slot's voice reads, kept alive here until the voice has let go.
    struct Keeper {
        bool used = false;
        bool bank = false;
        SampleData data;
    };
    void check(VoiceId voice) const;
    // Makes room for n more voices; a larger table is allocated before the
    // lock and swapped in under it.
    void makeRoom(std::size_t n);
    VoiceId takeFreeSlot();

    int outputRate_;
    // Read and advanced by mix(); index = VoiceId.
    std::vector<MixVoice> voices_;
    std::vector<Keeper> keepers_;
};

} // namespace audio
