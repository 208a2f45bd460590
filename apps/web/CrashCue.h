#pragma once
// The page hears the game's sounds on their way out: the two crash sounds
// (a worm into a body, a worm into an obstacle) tell it of a crash, for a
// phone's short vibration. The rules only play their sounds, as ever.
#include "engine/audio/Backend.h"
#include "game/rules/cues/SoundBank.h"

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace webapp {

class CrashCue final : public audio::Backend {
  public:
    CrashCue(std::shared_ptr<audio::Backend> out, std::function<void()> onCrash)
        : out_(std::move(out)), onCrash_(std::move(onCrash)) {}

    std::vector<audio::VoiceId> loadBank(std::span<const audio::Sound> sounds) override {
        std::vector<audio::VoiceId> voices = out_->loadBank(sounds);
        // The bank is the game's ten sounds in their order.
        die_ = hit_ = -1;
        if (voices.size() == sound::soundTable().size()) {
            die_ = voices[std::size_t(sound::Sound::Die_a)];
            hit_ = voices[std::size_t(sound::Sound::Hit_i)];
        }
        return voices;
    }
    audio::VoiceId duplicate(audio::VoiceId source) override { return out_->duplicate(source); }
    void release(audio::VoiceId voice) override { out_->release(voice); }
    void replay(audio::VoiceId voice) override {
        out_->replay(voice);
        if ((voice == die_ || voice == hit_) && onCrash_) onCrash_();
    }
    void play(audio::VoiceId voice) override { out_->play(voice); }
    void stop(audio::VoiceId voice) override { out_->stop(voice); }
    bool playing(audio::VoiceId voice) override { return out_->playing(voice); }
    std::int64_t position(audio::VoiceId voice) override { return out_->position(voice); }

  private:
    std::shared_ptr<audio::Backend> out_;
    std::function<void()> onCrash_;
    audio::VoiceId die_ = -1, hit_ = -1;
};

} // namespace webapp
