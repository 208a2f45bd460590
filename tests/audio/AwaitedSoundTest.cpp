// A sound whose samples come after start-up (the page's music): read from its
// head, it plays silence of its full length, and the real samples, when they
// come and are the right ones, join the voice where the clock has it.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Wav.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace audio {
namespace {

using namespace audio::testing;

std::vector<std::uint8_t> rampSamples(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t(40 + (i * 7) % 170);
    return v;
}

std::vector<std::uint8_t> crcBytes(std::uint32_t crc) {
    return {std::uint8_t(crc), std::uint8_t(crc >> 8), std::uint8_t(crc >> 16),
            std::uint8_t(crc >> 24)};
}

// A head as assets/embed.py --head writes it: the chunks before the
// samples, their CRC-32, and a data chunk that says how long they are.
std::vector<std::uint8_t> headOf(int channels, int rate, int bits,
                                 const std::vector<std::uint8_t>& samples, bool withCrc = true) {
    WavBuilder b;
    b.fmt(channels, rate, bits);
    if (withCrc) b.chunk("vcrc", crcBytes(crc32(samples)));
    std::vector<std::uint8_t> head = b.bytes();
    const auto size = std::uint32_t(samples.size());
    for (char c : std::string("data")) head.push_back(std::uint8_t(c));
    for (int i = 0; i < 4; ++i) head.push_back(std::uint8_t(size >> (8 * i)));
    const std::uint32_t riff = std::uint32_t(head.size() - 8 + samples.size());
    for (int i = 0; i < 4; ++i) head[4 + std::size_t(i)] = std::uint8_t(riff >> (8 * i));
    return head;
}

TEST(AwaitedSound, TheCrcIsZlibs) {
    const std::string text = "123456789";
    EXPECT_EQ(crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}),
              0xCBF43926u);
    EXPECT_EQ(crc32({}), 0u);
}

TEST(AwaitedSound, AHeadGivesSilenceOfTheFullLengthUntilTheRightSamplesArrive) {
    const auto samples = rampSamples(22050);
    AwaitedSound a = decodeWavHead("sunfun", headOf(1, 22050, 8, samples), -300, 0);
    EXPECT_EQ(a.sound.name, "sunfun");
    EXPECT_EQ(a.sound.format, mono8(22050));
    EXPECT_EQ(a.sound.volume, -300);
    EXPECT_EQ(a.sound.frames(), 22050);
    ASSERT_EQ(a.sound.data.get(), a.samples.get());
    EXPECT_TRUE(a.samples->awaiting());
    const std::uint8_t* where = a.samples->data();
    for (std::size_t i = 0; i < a.samples->size(); ++i) ASSERT_EQ(where[i], 128) << i;

    // Samples that are not the awaited ones leave the silence.
    auto wrong = samples;
    wrong[1000] ^= 1;
    EXPECT_FALSE(a.samples->arrive(wrong));
    EXPECT_FALSE(a.samples->arrive({samples.data(), samples.size() - 1}));
    EXPECT_TRUE(a.samples->awaiting());
    EXPECT_EQ(where[1000], 128);

    EXPECT_TRUE(a.samples->arrive(samples));
    EXPECT_FALSE(a.samples->awaiting());
    EXPECT_EQ(a.samples->data(), where) << "the voices read the same place";
    EXPECT_TRUE(*a.samples == samples);
    // Once only.
    EXPECT_FALSE(a.samples->arrive(samples));
}

TEST(AwaitedSound, SixteenBitSilenceIsZeroAndABadHeadIsSaidClearly) {
    const auto samples = rampSamples(400);
    AwaitedSound a = decodeWavHead("Slurp", headOf(2, 44100, 16, samples), 0, 0);
    EXPECT_EQ(a.sound.frames(), 100);
    for (std::size_t i = 0; i < a.samples->size(); ++i) ASSERT_EQ(a.samples->data()[i], 0) << i;
    try {
        decodeWavHead("sunfun", headOf(1, 22050, 8, samples, false), 0, 0);
        FAIL() << "a head without its CRC was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("vcrc"), std::string::npos) << e.what();
    }
    const auto noData = WavBuilder().fmt(1, 22050, 8).chunk("vcrc", crcBytes(0)).bytes();
    EXPECT_THROW(decodeWavHead("sunfun", noData, 0, 0), std::runtime_error);
}

TEST(AwaitedSound, TheMusicJoinsWhereItsVoiceStands) {
    // The same music played twice from the same start: once with its samples
    // there from the first, once arriving after 3000 output frames. From the
    // arrival on, the two are heard alike: the late one was not held back.
    const auto samples = rampSamples(22050);
    auto late = std::make_shared<ManualMixer>();
    AudioDevice lateDevice(late);
    AwaitedSound a = decodeWavHead("sunfun", headOf(1, 22050, 8, samples), 0, 0);
    SoundLibrary lateBank;
    lateBank.add(a.sound);
    lateDevice.setSoundLibrary(lateBank);

    auto early = std::make_shared<ManualMixer>();
    AudioDevice earlyDevice(early);
    SoundLibrary earlyBank;
    earlyBank.add(makeSound("sunfun", mono8(22050), samples));
    earlyDevice.setSoundLibrary(earlyBank);

    lateDevice.buffer(0).play();
    earlyDevice.buffer(0).play();
    const auto silent = late->pull(3000);
    for (std::int16_t v : silent) ASSERT_EQ(v, 0);
    early->pull(3000);
    EXPECT_EQ(lateDevice.buffer(0).position(), 1500);

    ASSERT_TRUE(a.samples->arrive(samples));
    const auto heard = late->pull(4000);
    EXPECT_EQ(heard, early->pull(4000));
    EXPECT_NE(heard, std::vector<std::int16_t>(heard.size(), 0));
}

} // namespace
} // namespace audio
