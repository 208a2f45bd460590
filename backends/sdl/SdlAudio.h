#pragma once
// The real sound output: SDL audio at 44100 Hz, 16-bit stereo, every voice
// mixed by our own mixer.
#include "engine/audio/Backend.h"

#include <memory>
#include <string>

namespace audio {

// Opens the default output. Returns nullptr and says why in whyNot when no
// output can be opened (no device, no sound server, SDL audio failing).
std::unique_ptr<Backend> openSdlAudio(std::string& whyNot);

} // namespace audio
