#pragma once
// One sound of the bank: a name, its sample data in its own format, and the
// volume and pan it is played at.
#include "audio/PcmFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

using SampleData = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Sound {
    static constexpr std::size_t kMaxNameLength = 11;

    std::string name;
    PcmFormat format;
    // Hundredths of a decibel: 0 is full volume, negative attenuates.
    int volume = 0;
    // Hundredths of a decibel: 0 is the centre, negative attenuates the right
    // side (the sound moves left), positive the left side.
    int pan = 0;
    // Shared with every playable buffer made from it, so a buffer keeps its
    // samples alive on its own.
    SampleData data;

    // Whole frames in the data; a trailing partial frame is not played.
    std::int64_t frames() const;
};

}  // namespace audio
