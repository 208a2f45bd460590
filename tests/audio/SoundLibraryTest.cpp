/*
 * Checks that the sound bank keeps its order, refuses sounds outside its limits without storing
 * them, and that a sound counts only complete frames.
 */
#include "engine/audio/SoundLibrary.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace audio {
namespace {

using namespace audio::testing;

TEST(SoundLibrary, KeepsSoundsInTheOrderAdded) {
    SoundLibrary lib = smallBank();
    ASSERT_EQ(lib.size(), 3);
    EXPECT_EQ(lib.at(0).name, "Hit_i");
    EXPECT_EQ(lib.at(2).name, "Slurp");
    EXPECT_EQ(lib.sounds()[1].name, "Masken");
    // An index equal to the size is already out of range; both ends throw instead of reading
    // outside the list.
    EXPECT_THROW(lib.at(3), std::out_of_range);
    EXPECT_THROW(lib.at(-1), std::out_of_range);
}

TEST(SoundLibrary, RefusesSoundsTheBankCannotHold) {
    const struct {
        const char* what;
        Sound sound;
    } cases[] = {
        {"name too long", makeSound("TwelveLetter", mono8(11025), 10)},
        {"no name", makeSound("", mono8(11025), 10)},
        {"24-bit", makeSound("s", PcmFormat{11025, 1, 24}, 10)},
        {"no rate", makeSound("s", PcmFormat{0, 1, 8}, 10)},
        {"too loud", makeSound("s", mono8(11025), 10, 200, 1)},
        {"too quiet", makeSound("s", mono8(11025), 10, 200, -10001)},
        {"panned too far", makeSound("s", mono8(11025), 10, 200, 0, 10001)},
        {"no data", Sound{"s", mono8(11025), 0, 0, nullptr}},
    };
    // Each case gets an empty library, so a size of 0 afterwards proves the refused sound was not
    // kept.
    for (const auto& c : cases) {
        SoundLibrary lib;
        EXPECT_THROW(lib.add(c.sound), std::invalid_argument) << c.what;
        EXPECT_EQ(lib.size(), 0) << c.what;
    }
    SoundLibrary lib;
    // These values sit exactly on the limits: eleven characters, and -10000 for both volume and
    // pan.
    EXPECT_NO_THROW(lib.add(makeSound("ElevenChars", mono8(11025), 10, 200, -10000, -10000)));
}

// A 16-bit stereo frame takes 4 bytes, so 80716 bytes are 20179 frames, and 7 bytes are one frame
// with the rest ignored.
TEST(Sound, FramesCountWholeFramesOnly) {
    EXPECT_EQ(makeSound("s", stereo16(), std::vector<std::uint8_t>(80716)).frames(), 20179);
    EXPECT_EQ(makeSound("s", stereo16(), std::vector<std::uint8_t>(7)).frames(), 1);
    EXPECT_EQ(makeSound("s", mono8(11025), std::vector<std::uint8_t>(13713)).frames(), 13713);
}

} // namespace
} // namespace audio
