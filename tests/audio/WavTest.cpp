/*
 * Checks the WAV decoder on files assembled in memory. WavBuilder appends chunks in the order of
 * the calls, and bytes() closes the file with its RIFF header, whose two tags a test may replace.
 * decodeWav then either returns a Sound, whose format and sample bytes are compared with what went
 * in, or throws a std::runtime_error, whose text is checked. Volume and pan are not read from the
 * file but passed in by the caller.
 */
#include "engine/audio/Wav.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace audio {
namespace {

using testing::WavBuilder;

TEST(Wav, ReadsFormatDataVolumeAndPan) {
    const std::vector<std::uint8_t> samples{1, 2, 3, 4, 5, 6, 7, 8};
    const auto file = WavBuilder().fmt(2, 44100, 16).chunk("data", samples).bytes();
    const Sound s = decodeWav("Slurp", file, -1263, 250);
    EXPECT_EQ(s.name, "Slurp");
    EXPECT_EQ(s.format, (PcmFormat{44100, 2, 16}));
    EXPECT_EQ(s.volume, -1263);
    EXPECT_EQ(s.pan, 250);
    // This has to be an ASSERT, which leaves the test, because the next checks dereference the
    // data pointer.
    ASSERT_TRUE(s.data);
    EXPECT_EQ(std::vector<std::uint8_t>(s.data->data(), s.data->data() + s.data->size()), samples);
    // 8 bytes at 4 bytes per 16-bit stereo frame make 2 frames.
    EXPECT_EQ(s.frames(), 2);
}

TEST(Wav, SkipsUnknownChunksAndTheirPadBytes) {
    // An odd-sized chunk before and after the data, each followed by its pad
    // byte, and an odd-sized data chunk (8-bit mono) with its own pad.
    const std::vector<std::uint8_t> samples{10, 20, 30, 40, 50};
    // RIFF chunks start at even offsets. A reader that went on by the stated size alone would look
    // for the next header one byte early, for instance 3 bytes into LIST instead of 4.
    const auto file = WavBuilder()
                          .chunk("LIST", {'a', 'b', 'c'})
                          .fmt(1, 11025, 8)
                          .chunk("fact", {9})
                          .chunk("data", samples)
                          .chunk("cue ", {1, 2, 3})
                          .bytes();
    const Sound s = decodeWav("Speed_en", file, 0, 0);
    EXPECT_EQ(s.format, (PcmFormat{11025, 1, 8}));
    EXPECT_EQ(std::vector<std::uint8_t>(s.data->data(), s.data->data() + s.data->size()), samples);
}

// The false argument leaves the pad byte out. Nothing follows the data, so the missing byte costs
// nothing and the file is still accepted.
TEST(Wav, AcceptsOddDataWithoutPadAtTheVeryEnd) {
    const std::vector<std::uint8_t> samples{128, 129, 130};
    const auto file = WavBuilder().fmt(1, 22050, 8).chunk("data", samples, false).bytes();
    EXPECT_EQ(*decodeWav("tick", file, 0, 0).data, samples);
}

TEST(Wav, KeepsEveryDataByteOfTheGamesSoundLengths) {
    // Sizes of the bank's 8-bit sounds, odd ones included.
    for (std::size_t size : {5120u, 3584u, 13713u, 10322u, 6490u}) {
        // For an odd size such as 13713 the builder adds a pad byte. The decoded data must neither
        // include it nor lose the last sample to rounding.
        const std::vector<std::uint8_t> samples(size, 77);
        const auto file = WavBuilder().fmt(1, 11025, 8).chunk("data", samples).bytes();
        EXPECT_EQ(decodeWav("x", file, 0, 0).data->size(), size);
    }
}

TEST(Wav, RejectsBadFilesWithAClearMessage) {
    const std::vector<std::uint8_t> data8{1, 2, 3, 4};
    const auto good = WavBuilder().fmt(1, 11025, 8).chunk("data", data8).bytes();
    auto truncated = good;
    // The data chunk still claims 4 bytes, but only 2 of them remain.
    truncated.resize(truncated.size() - 2);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    // Each row spoils one thing and names a piece of the message it must cause. For example,
    // 16-bit stereo needs a block align of 2 * 2 = 4 bytes, and that row writes 2. The 10-byte
    // file ends inside the 12-byte RIFF header.
    const std::vector<Case> cases{
        {"empty", {}, "too short"},
        {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 10), "too short"},
        {"wrong tag", WavBuilder().fmt(1, 11025, 8).chunk("data", data8).bytes("RIFX"),
         "not \"RIFF\""},
        {"wrong form", WavBuilder().fmt(1, 11025, 8).chunk("data", data8).bytes("RIFF", "AVI "),
         "not \"WAVE\""},
        {"data cut short", truncated, "truncated"},
        {"no format", WavBuilder().chunk("data", data8).bytes(), "no format chunk"},
        {"no data", WavBuilder().fmt(1, 11025, 8).bytes(), "no data chunk"},
        {"compressed", WavBuilder().fmt(1, 11025, 4, 2).chunk("data", data8).bytes(), "not PCM"},
        {"24-bit", WavBuilder().fmt(1, 11025, 24).chunk("data", data8).bytes(),
         "unsupported WAV format"},
        {"six channels", WavBuilder().fmt(6, 11025, 16).chunk("data", data8).bytes(),
         "unsupported WAV format"},
        {"block align", WavBuilder().fmt(2, 44100, 16, 1, 2).chunk("data", data8).bytes(),
         "block align"},
        {"short format", WavBuilder().chunk("fmt ", {1, 0, 1, 0}).chunk("data", data8).bytes(),
         "format chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT_THROW would check only the type, so the exception is caught by hand to read its
        // text. The line after decodeWav is reached only when the bad file was accepted.
        try {
            decodeWav("Die_a", c.file, 0, 0);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // The message must name the sound in quotes as well as the reason, so that one bad
            // sound among many can be found.
            EXPECT_NE(message.find("\"Die_a\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace audio
