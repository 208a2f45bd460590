#include "engine/audio/Sound.h"

namespace audio {

std::int64_t Sound::frames() const {
    const int frameBytes = format.bytesPerFrame();
    if (!data || frameBytes <= 0) return 0;
    return static_cast<std::int64_t>(data->size()) / frameBytes;
}

} // namespace audio
