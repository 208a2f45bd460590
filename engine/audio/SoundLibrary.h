#pragma once
// The sound bank: an ordered list of sounds addressed by index 0..n-1.
#include "engine/audio/Sound.h"

#include <span>
#include <vector>

namespace audio {

class SoundLibrary {
  public:
    // Appends a sound as the next index. Throws std::invalid_argument for a
    // name over 11 characters, an unplayable format, missing data, or a
    // volume or pan outside -10000..0 and -10000..10000.
    void add(Sound sound);

    int size() const { return static_cast<int>(sounds_.size()); }
    // Throws std::out_of_range for an index outside 0..size()-1.
    const Sound& at(int index) const;
    std::span<const Sound> sounds() const { return sounds_; }

  private:
    std::vector<Sound> sounds_;
};

} // namespace audio
