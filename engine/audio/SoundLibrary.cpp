/*
 * Checks a sound completely before appending it to the bank, so a rejected one leaves the list as
 * it was, and looks sounds up by index.
 */
#include "engine/audio/SoundLibrary.h"

#include <stdexcept>
#include <string>

namespace audio {

void SoundLibrary::add(Sound sound) {
    auto fail = [&sound](const std::string& why) {
        return std::invalid_argument("sound \"" + sound.name + "\": " + why);
    };
    // The length is counted in bytes, so a letter that UTF-8 spells in two takes up two.
    if (sound.name.empty() || sound.name.size() > Sound::kMaxNameLength)
        throw fail("a name has 1 to 11 characters");
    if (!sound.format.supported()) throw fail("not 8- or 16-bit PCM, mono or stereo");
    if (!sound.data) throw fail("no sample data");
    if (sound.volume < -10000 || sound.volume > 0)
        throw fail("volume " + std::to_string(sound.volume) + " is outside -10000..0");
    if (sound.pan < -10000 || sound.pan > 10000)
        throw fail("pan " + std::to_string(sound.pan) + " is outside -10000..10000");
    sounds_.push_back(std::move(sound));
}

const Sound& SoundLibrary::at(int index) const {
    // Both tests run on the signed index, before the cast would turn -1 into a huge position.
    if (index < 0 || index >= size())
        throw std::out_of_range("no sound " + std::to_string(index) + " in a bank of " +
                                std::to_string(size()));
    return sounds_[static_cast<std::size_t>(index)];
}

} // namespace audio
