#pragma once
// The backend for tests: behaves like the silent one on the caller's clock
// and records every operation, so a test can check which sound was played,
// replayed, stopped or copied.
#include "engine/audio/SilentBackend.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace audio {

enum class SoundOp { Replay, Play, Stop, Duplicate, Release, Rebuild };

struct SoundRecord {
    // The buffer's sound; empty for a rebuild of the whole bank.
    std::string sound;
    // -1 for the bank's own buffer, else the copy's number among the copies of
    // that sound (for Duplicate: the number of the copy made).
    int copy = -1;
    SoundOp op = SoundOp::Play;

    // "replay Masken", "play Slurp#3", "duplicate Slurp#0", "rebuild".
    std::string toString() const;
    bool operator==(const SoundRecord&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SoundRecord& record);

class TestBackend : public SilentBackend {
  public:
    using SilentBackend::SilentBackend;

    const std::vector<SoundRecord>& records() const { return records_; }
    // The records as toString() gives them.
    std::vector<std::string> recordStrings() const;
    void clearRecords() { records_.clear(); }

    std::vector<VoiceId> loadBank(std::span<const Sound> sounds) override;
    VoiceId duplicate(VoiceId source) override;
    void release(VoiceId voice) override;
    void replay(VoiceId voice) override;
    void play(VoiceId voice) override;
    void stop(VoiceId voice) override;

  private:
    void record(VoiceId voice, SoundOp op);

    std::vector<SoundRecord> records_;
};

} // namespace audio
