/*
 * Checks the mixer by exact sample values and voice positions. Each test builds a sound in memory,
 * turns it into a voice for a 44100 Hz output and mixes or skips a fixed number of frames. A new
 * voice is stopped at frame 0, so a test must set its playing flag before anything is heard.
 * Mixing writes the output and also moves the voices on, so the tests look at samples, position
 * and flag afterwards. Skipping is held to the same end state without any output, and softClip is
 * checked both alone and through a loud mix.
 */
#include "engine/audio/Mixer.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace audio {
namespace {

using namespace audio::testing;

// The output is interleaved left and right, so it holds two samples per frame. It is prefilled
// with 12345 so that a sample mixVoices leaves unwritten shows up instead of passing for silence.
// The voices come in by reference because callers check how far mixing moved them.
std::vector<std::int16_t> mixFrames(std::vector<MixVoice>& voices, std::size_t frames) {
    std::vector<std::int16_t> out(2 * frames, 12345);
    mixVoices(voices, out);
    return out;
}

// Up to the soft-clip knee (0.9 of full scale) samples come out exactly.
TEST(Mixer, SixteenBitStereoAtTheOutputRatePassesUnchanged) {
    std::vector<std::uint8_t> bytes = stereo16Frames(1000, -2000, 3);
    // The knee lies at 0.9 * 32768 = 29491.2, so 29491 is the largest whole sample below it, used
    // here once with each sign.
    const std::vector<std::uint8_t> more = stereo16Frames(-29491, 29491, 1);
    bytes.insert(bytes.end(), more.begin(), more.end());
    const Sound s = makeSound("tick", stereo16(), bytes);
    std::vector<MixVoice> voices{mixVoiceFor(s, 44100)};
    voices[0].playing = true;
    const auto out = mixFrames(voices, 4);
    EXPECT_EQ(out,
              (std::vector<std::int16_t>{1000, -2000, 1000, -2000, 1000, -2000, -29491, 29491}));
}

TEST(Mixer, ElevenKilohertzEightBitMonoAdvancesAQuarterFramePerOutputFrame) {
    // 8-bit 128 is silence; each step of 64 is a quarter of full scale.
    const Sound s = makeSound("Hit_i", mono8(11025), std::vector<std::uint8_t>{128, 192, 64, 128});
    std::vector<MixVoice> voices{mixVoiceFor(s, 44100)};
    // The step is fixed point with 32 fraction bits: 11025 / 44100 = 0.25, and 0.25 * 2^32 = 2^30.
    EXPECT_EQ(voices[0].step, std::uint64_t(1) << 30); // 0.25
    voices[0].playing = true;

    // Eight output frames at a quarter step cover two source frames. Output frame 5 stands at
    // 1.25, a quarter of the way from 16384 to -16384, which gives 16384 - 0.25 * 32768 = 8192.
    const auto out = mixFrames(voices, 8);
    // Linear interpolation from 0 up to 16384, then down to -16384; both
    // sides carry the mono sample.
    const std::int16_t expected[] = {0, 4096, 8192, 12288, 16384, 8192, 0, -8192};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
    }
    EXPECT_EQ(voices[0].frame(), 2);
    EXPECT_TRUE(voices[0].playing);
}

TEST(Mixer, PositionAfterManyFramesMatchesTheRateRatio) {
    // These rates give steps of 0.25, 0.5 and 1, which binary fractions hold exactly, so the frame
    // can be compared without a tolerance even after 44100 output frames.
    const struct {
        int rate;
        std::size_t outputFrames;
        std::int64_t sourceFrame;
    } cases[] = {{11025, 400, 100}, {22050, 400, 200}, {44100, 400, 400}, {11025, 44100, 11025}};
    for (const auto& c : cases) {
        // 100000 frames are more than the longest case uses (11025), so no voice reaches its end
        // and goes back to 0 before the check.
        const Sound s = makeSound("s", mono8(c.rate), 100000);
        std::vector<MixVoice> voices{mixVoiceFor(s, 44100)};
        voices[0].playing = true;
        mixFrames(voices, c.outputFrames);
        EXPECT_EQ(voices[0].frame(), c.sourceFrame) << c.rate;
    }
}

// Volume and pan count hundredths of a decibel, and a negative pan lowers the right side only.
// Left gets 10^(-1000/2000) = 0.316228, about 6325; right gets both cuts, 10^(-3000/2000) =
// 0.0316228, about 632.
TEST(Mixer, VolumeAndPanScaleEachSide) {
    const Sound s =
        makeSound("Speed_re", stereo16(), stereo16Frames(20000, 20000, 1), -1000, -2000);
    std::vector<MixVoice> voices{mixVoiceFor(s, 44100)};
    voices[0].playing = true;
    const auto out = mixFrames(voices, 1);
    EXPECT_NEAR(out[0], 20000 * 0.316228, 1.0);
    EXPECT_NEAR(out[1], 20000 * 0.0316228, 1.0);
}

// Left is 3000 - 500 = 2500 and right is -1000 + 7000 = 6000, both far below the knee, so the sums
// must be exact.
TEST(Mixer, TwoVoicesSoundTogetherAsTheirSum) {
    const Sound a = makeSound("a", stereo16(), stereo16Frames(3000, -1000, 10));
    const Sound b = makeSound("b", stereo16(), stereo16Frames(-500, 7000, 10));
    std::vector<MixVoice> voices{mixVoiceFor(a, 44100), mixVoiceFor(b, 44100)};
    voices[0].playing = voices[1].playing = true;
    const auto out = mixFrames(voices, 2);
    EXPECT_EQ(out, (std::vector<std::int16_t>{2500, 6000, 2500, 6000}));
}

// Three frames of sound fill the first six samples. The last two frames must be written as zeros,
// or the 12345 from mixFrames would remain.
TEST(Mixer, AVoiceThatReachesItsEndStopsAtItsStartAndTheRestIsSilence) {
    const Sound s = makeSound("tick", stereo16(), stereo16Frames(5000, 5000, 3));
    std::vector<MixVoice> voices{mixVoiceFor(s, 44100)};
    voices[0].playing = true;
    const auto out = mixFrames(voices, 5);
    EXPECT_EQ(out, (std::vector<std::int16_t>{5000, 5000, 5000, 5000, 5000, 5000, 0, 0, 0, 0}));
    EXPECT_FALSE(voices[0].playing);
    EXPECT_EQ(voices[0].position, 0u);
}

// The position equals the length after the fourth frame. The voice must stop within that same
// call, not when the next one finds nothing left to read.
TEST(Mixer, EndingExactlyAtTheLastFrameStopsAtOnce) {
    const Sound s = makeSound("tick", stereo16(), stereo16Frames(5000, 5000, 4));
    std::vector<MixVoice> voices{mixVoiceFor(s, 44100)};
    voices[0].playing = true;
    mixFrames(voices, 4);
    EXPECT_FALSE(voices[0].playing);
    EXPECT_EQ(voices[0].position, 0u);
}

TEST(Mixer, StoppedVoicesAreNotMixedAndKeepTheirPlace) {
    // A sample byte of 255 becomes (255 - 128) * 256 = 32512, so a stopped voice that was mixed by
    // mistake could not look like silence.
    const Sound s = makeSound("Masken", mono8(22050), 1000, 255);
    std::vector<MixVoice> voices{mixVoiceFor(s, 44100)};
    voices[0].position = std::uint64_t(300) << kFractionBits;
    const auto out = mixFrames(voices, 64);
    EXPECT_EQ(out, std::vector<std::int16_t>(128, 0));
    EXPECT_EQ(voices[0].frame(), 300);
}

TEST(Mixer, LongOutputSpansManyInternalBlocks) {
    const Sound s = makeSound("sunfun", mono8(22050), 100000, 160); // 8192 after conversion
    std::vector<MixVoice> voices{mixVoiceFor(s, 44100)};
    voices[0].playing = true;
    // The samples are constant, so interpolation gives 8192 throughout and a gap or a wrong read
    // where two blocks meet would show. The step is 0.5, so 1000 output frames use 500 source
    // frames.
    const auto out = mixFrames(voices, 1000);
    for (std::int16_t v : out) ASSERT_EQ(v, 8192);
    EXPECT_EQ(voices[0].frame(), 500);
}

// Output that nobody heard leaves each voice where mixing it would have:
// the same position, and stopped at its start once it has reached its end.
TEST(Mixer, SkippingLeavesEveryVoiceWhereMixingWould) {
    // The cases sit on both sides of the end. At 11025 Hz, 1000 source frames last 4000 output
    // frames: 3999 leave the voice playing at 999.75, while 4000 stop it. The 48000 Hz step has no
    // exact binary fraction, so skipping must reproduce the rounding of mixing too.
    const struct {
        int rate;
        std::int64_t frames;      // of the sound
        std::int64_t startFrame;  // where it stands before
        std::size_t outputFrames; // how much is skipped
    } cases[] = {
        {11025, 1000, 0, 0},    {11025, 1000, 0, 1},         {11025, 1000, 0, 3999},
        {11025, 1000, 0, 4000}, {11025, 1000, 0, 4001},      {11025, 1000, 999, 3},
        {11025, 1000, 999, 4},  {22050, 100000, 500, 44100}, {44100, 300, 0, 300},
        {44100, 300, 0, 299},   {48000, 4410, 10, 4000},     {22050, 100000, 0, 1000000},
    };
    for (const auto& c : cases) {
        const Sound s = makeSound("s", mono8(c.rate), c.frames);
        MixVoice start = mixVoiceFor(s, 44100);
        start.playing = true;
        start.position = std::uint64_t(c.startFrame) << kFractionBits;
        // Both runs start from copies of one voice, so a difference afterwards can only come from
        // mixing against skipping.
        std::vector<MixVoice> mixed{start}, skipped{start};
        mixFrames(mixed, c.outputFrames);
        skipVoices(skipped, std::int64_t(c.outputFrames));
        EXPECT_EQ(skipped[0].position, mixed[0].position)
            << c.rate << " Hz, " << c.outputFrames << " frames from " << c.startFrame;
        EXPECT_EQ(skipped[0].playing, mixed[0].playing)
            << c.rate << " Hz, " << c.outputFrames << " frames from " << c.startFrame;
    }
}

// At a step of 0.5, 100 skipped frames move the playing voice to 50, while the stopped one stays
// at 7.
TEST(Mixer, SkippingMovesOnlyPlayingVoices) {
    const Sound s = makeSound("s", mono8(22050), 1000);
    std::vector<MixVoice> voices{mixVoiceFor(s, 44100), mixVoiceFor(s, 44100)};
    voices[0].playing = true;
    voices[1].position = std::uint64_t(7) << kFractionBits;
    skipVoices(voices, 100);
    EXPECT_EQ(voices[0].frame(), 50);
    EXPECT_TRUE(voices[0].playing);
    EXPECT_EQ(voices[1].frame(), 7);
    EXPECT_FALSE(voices[1].playing);
}

TEST(SoftClip, LeavesQuietSumsAloneAndBendsLoudOnesBelowFullScale) {
    const struct {
        float sum;
        std::int16_t out;
    } exact[] = {{0.0f, 0},       {0.5f, 16384}, {-0.5f, -16384}, {0.9f, 29491},
                 {-0.9f, -29491}, {3.0f, 32767}, {-3.0f, -32768}};
    for (const auto& c : exact) EXPECT_EQ(softClip(c.sum), c.out) << c.sum;

    // Over the knee the curve still rises, stays below full scale, and is
    // symmetric.
    std::int16_t last = softClip(0.9f);
    // The checks are strict only over this range, since far above it the curve does reach full
    // scale, as the 3.0 case shows.
    for (float x = 0.95f; x <= 1.3f; x += 0.05f) {
        const std::int16_t y = softClip(x);
        EXPECT_GT(y, last) << x;
        EXPECT_LT(y, 32767) << x;
        EXPECT_EQ(softClip(-x), -y) << x;
        last = y;
    }
}

TEST(SoftClip, TwoFullScaleSoundsSaturateInsteadOfWrappingAround) {
    // Each side sums to 60000 in size, which would wrap to -5536 in 16 bits on the left. The
    // result must keep its sign and still be louder than one sound alone.
    const Sound s = makeSound("Slurp", stereo16(), stereo16Frames(30000, -30000, 4));
    std::vector<MixVoice> voices{mixVoiceFor(s, 44100), mixVoiceFor(s, 44100)};
    voices[0].playing = voices[1].playing = true;
    const auto out = mixFrames(voices, 4);
    for (std::size_t i = 0; i < out.size(); i += 2) {
        EXPECT_GT(out[i], 30000);
        EXPECT_LT(out[i + 1], -30000);
    }
}

} // namespace
} // namespace audio
