#pragma once
// The seam of sound output: what a sound output offers the audio device:
// voices, each one sound with a play position of its own. All calls come from
// the game thread. A backend for a platform's sound device derives from
// MixingBackend, which implements all of this with our mixer, and only moves
// the mixed 44100 Hz 16-bit stereo frames to the device as it asks for them;
// where no device opens, the game runs on a SilentBackend.
#include "engine/audio/Sound.h"

#include <cstdint>
#include <span>
#include <vector>

namespace audio {

using VoiceId = int;

class Backend {
  public:
    virtual ~Backend() = default;

    // Frees the voices of the previous bank (copies made from them stay) and
    // makes one stopped voice per sound, in order, at the sound's volume and pan.
    // If it throws, the previous bank is left as it was.
    virtual std::vector<VoiceId> loadBank(std::span<const Sound> sounds) = 0;
    // A new stopped voice at its start that shares the source's samples,
    // volume and pan.
    virtual VoiceId duplicate(VoiceId source) = 0;
    // Frees a voice made by duplicate().
    virtual void release(VoiceId voice) = 0;

    // Stop, rewind to the start, play once.
    virtual void replay(VoiceId voice) = 0;
    // Play once from where the voice stands; a playing voice goes on.
    virtual void play(VoiceId voice) = 0;
    // Stop where it is.
    virtual void stop(VoiceId voice) = 0;
    virtual bool playing(VoiceId voice) = 0;
    // In frames of the voice's own sound.
    virtual std::int64_t position(VoiceId voice) = 0;
};

} // namespace audio
