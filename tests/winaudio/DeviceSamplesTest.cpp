// The mixer's frames in the forms a Windows device may ask for.
#include "backends/win32/DeviceSamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace audio {
namespace {

// A frame takes the channels times the bytes of one sample: six channels of 32 bits make 6 * 4 =
// 24.
TEST(DeviceLayoutTest, TakesTheFormsWeWriteAndRefusesTheRest) {
    const struct {
        bool isFloat;
        int bits, channels;
        bool taken;
        SampleKind kind;
        int bytesPerFrame;
    } cases[] = {
        {true, 32, 2, true, SampleKind::Float32, 8},  {true, 32, 6, true, SampleKind::Float32, 24},
        {false, 16, 2, true, SampleKind::Int16, 4},   {false, 16, 1, true, SampleKind::Int16, 2},
        {false, 24, 2, true, SampleKind::Int24, 6},   {false, 32, 8, true, SampleKind::Int32, 32},
        {true, 64, 2, false, SampleKind::Int16, 0},   {true, 16, 2, false, SampleKind::Int16, 0},
        {false, 8, 2, false, SampleKind::Int16, 0},   {false, 20, 2, false, SampleKind::Int16, 0},
        {false, 16, 0, false, SampleKind::Int16, 0},
    };
    for (const auto& c : cases) {
        const auto layout = deviceLayoutFor(c.isFloat, c.bits, c.channels);
        SCOPED_TRACE(testing::Message() << (c.isFloat ? "float " : "int ") << c.bits << " x "
                                        << c.channels);
        ASSERT_EQ(layout.has_value(), c.taken);
        // For a refused form there is no layout to look at; the kind and size in those rows only
        // fill the columns.
        if (!layout) continue;
        EXPECT_EQ(layout->kind, c.kind);
        EXPECT_EQ(layout->bytesPerFrame(), c.bytesPerFrame);
        // Of the accepted rows only 16-bit integers in two channels are the mixer's own form.
        // 16-bit mono has the same kind but still needs converting.
        EXPECT_EQ(layout->isMixers(), c.kind == SampleKind::Int16 && c.channels == 2);
    }
}

// Copied rather than cast, as a byte buffer may not be read as floats in place. The size must be a
// multiple of four, or the copy would run past the end.
std::vector<float> asFloats(const std::vector<std::uint8_t>& bytes) {
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

// Takes left and right samples in turn, so their number must be even. Six samples to stereo floats
// are 3 frames of 8 bytes, a buffer of 25 with the guard byte.
std::vector<std::uint8_t> written(const std::vector<std::int16_t>& stereo, DeviceLayout layout) {
    // One byte more than the frames need, which must stay as it was.
    std::vector<std::uint8_t> out(stereo.size() / 2 * layout.bytesPerFrame() + 1, 0xAB);
    writeDeviceFrames(stereo, layout, out.data());
    EXPECT_EQ(out.back(), 0xAB) << "written past the frames";
    out.pop_back();
    return out;
}

// Exact comparison is fine here: dividing a 16-bit value by 32768, a power of two, loses nothing
// in a float. The lowest sample gives -1 exactly, the highest stays just under 1.
TEST(DeviceSamplesTest, FloatIsTheSampleOverItsFullScale) {
    const std::vector<std::int16_t> stereo = {-32768, 32767, 16384, -8192, 0, 1};
    const auto f = asFloats(written(stereo, {2, SampleKind::Float32}));
    const std::vector<float> expected = {-1.0f, 32767.0f / 32768.0f, 0.5f, -0.25f, 0.0f,
                                         1.0f / 32768.0f};
    EXPECT_EQ(f, expected);
}

TEST(DeviceSamplesTest, WiderIntegersCarryTheSampleInTheirTopBits) {
    // In 24 bits 0x1234 becomes 0x123400, stored lowest byte first as 00 34 12. The sample -2 is
    // 0xFFFE, so its sign is kept in the top byte.
    const std::vector<std::int16_t> stereo = {0x1234, -2};
    EXPECT_EQ(written(stereo, {2, SampleKind::Int24}),
              (std::vector<std::uint8_t>{0x00, 0x34, 0x12, 0x00, 0xFE, 0xFF}));
    EXPECT_EQ(written(stereo, {2, SampleKind::Int32}),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x34, 0x12, 0x00, 0x00, 0xFE, 0xFF}));
    EXPECT_EQ(written(stereo, {2, SampleKind::Int16}),
              (std::vector<std::uint8_t>{0x34, 0x12, 0xFE, 0xFF}));
}

TEST(DeviceSamplesTest, OneChannelHearsBothSidesAndMoreChannelsOnlyTheFrontPair) {
    // Mono is the mean of both sides: 1000 and 3000 give 2000. The two extreme frames add up to
    // more than 16 bits hold, so they would show a sum that wrapped round.
    const std::vector<std::int16_t> stereo = {1000, 3000, -32768, -32768, 32767, 32767};
    const auto mono = written(stereo, {1, SampleKind::Int16});
    std::vector<std::int16_t> m(mono.size() / 2);
    std::memcpy(m.data(), mono.data(), mono.size());
    EXPECT_EQ(m, (std::vector<std::int16_t>{2000, -32768, 32767}));

    const auto six = asFloats(written(stereo, {6, SampleKind::Float32}));
    // Three frames of six channels.
    ASSERT_EQ(six.size(), 18u);
    for (std::size_t frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(six[6 * frame], stereo[2 * frame] / 32768.0f) << "frame " << frame;
        EXPECT_EQ(six[6 * frame + 1], stereo[2 * frame + 1] / 32768.0f) << "frame " << frame;
        // The channels past the front pair must be written as silence; bytes left from the
        // buffer's 0xAB filling would not read as zero.
        for (std::size_t c = 2; c < 6; ++c) EXPECT_EQ(six[6 * frame + c], 0.0f) << "channel " << c;
    }
}

} // namespace
} // namespace audio
