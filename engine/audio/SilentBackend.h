#pragma once
// The backend used when no sound output can be opened: every operation
// behaves as on a real output, with positions advancing on a millisecond
// clock as if the sound were heard, but nothing is heard.
#include "engine/audio/Backend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace audio {

// Milliseconds from any fixed start.
using MillisecondClock = std::function<std::int64_t()>;

class SilentBackend : public Backend {
  public:
    explicit SilentBackend(MillisecondClock clock);

    std::vector<VoiceId> loadBank(std::span<const Sound> sounds) override;
    VoiceId duplicate(VoiceId source) override;
    void release(VoiceId voice) override;
    void replay(VoiceId voice) override;
    void play(VoiceId voice) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) override;
    std::int64_t position(VoiceId voice) override;

  protected:
    // The sound a voice plays and, for a copy, its number among the copies of
    // that sound (counting from 0); -1 for a bank voice.
    struct Label {
        std::string sound;
        int copy = -1;
    };
    const Label& label(VoiceId voice) const;

  private:
    struct Voice {
        bool used = false;
        bool bank = false;
        Label label;
        std::int64_t frames = 0;
        int sampleRate = 1;
        bool playing = false;
        // Where it stood when it last started or stopped.
        std::int64_t from = 0;
        std::int64_t startedAt = 0;
    };
    Voice& voice(VoiceId id);
    const Voice& voice(VoiceId id) const;
    VoiceId freeSlot();
    std::int64_t sounded(const Voice& v, std::int64_t now) const;
    // Lets a playing voice that has reached its end stop at its start.
    void settle(Voice& v, std::int64_t now);

    MillisecondClock clock_;
    std::vector<Voice> voices_;
    std::map<std::string, int> copiesMade_;
};

} // namespace audio
