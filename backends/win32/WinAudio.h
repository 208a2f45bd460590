#pragma once
// The real sound output on Windows: the default device in shared mode, fed
// 44100 Hz 16-bit stereo from our own mixer on the output's own thread.
#include "engine/audio/Backend.h"

#include <memory>
#include <string>

namespace audio {

// Opens the default output. Returns nullptr and says why in whyNot when no
// output can be opened (no sound device, the audio service stopped, a
// device format we cannot write).
std::unique_ptr<Backend> openWinAudio(std::string& whyNot);

} // namespace audio
