// The long music is read in place from the program's file, and what has been
// played may leave memory: the bytes behind the play position are let go of,
// a stretch at a time, and looping reads the same bytes in again.
#include "engine/audio/Mixer.h"
#include "engine/platform/Memory.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

namespace audio {
namespace {

constexpr std::size_t kBytes = 4 << 20;
constexpr int kRate = 22050;

// Sample bytes in a file of their own, mapped read-only as the program's own
// file is.
class MappedSamples {
  public:
    MappedSamples() {
        for (std::size_t i = 0; i < kBytes; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(i * 7 + i / 4096));
        char name[] = "/tmp/vindle-samples-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) throw std::runtime_error("cannot make a temporary file");
        ::unlink(name);
        const bool written = ::write(fd, bytes_.data(), kBytes) == static_cast<ssize_t>(kBytes);
        void* map = written ? ::mmap(nullptr, kBytes, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
        ::close(fd);
        if (map == MAP_FAILED) throw std::runtime_error("cannot map the samples");
        map_ = static_cast<const std::uint8_t*>(map);
    }
    ~MappedSamples() { ::munmap(const_cast<std::uint8_t*>(map_), kBytes); }
    MappedSamples(const MappedSamples&) = delete;
    MappedSamples& operator=(const MappedSamples&) = delete;

    const std::uint8_t* data() const { return map_; }
    const std::vector<std::uint8_t>& copy() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
    const std::uint8_t* map_ = nullptr;
};

Sound soundOver(SampleData data) {
    Sound s;
    s.name = "music";
    s.format = testing::mono8(kRate);
    s.data = std::move(data);
    return s;
}

// Mixes frames of output in the blocks the output thread asks for, letting go
// after each as the mixing backend does.
std::vector<std::int16_t> play(MixVoice& v, std::size_t frames, LetGoOfBytes letGo) {
    std::vector<std::int16_t> out(2 * frames);
    constexpr std::size_t kBlock = 1024;
    for (std::size_t done = 0; done < frames; done += kBlock) {
        const std::size_t n = std::min(kBlock, frames - done);
        mixVoices({&v, 1}, {out.data() + 2 * done, 2 * n});
        letGoOfPlayed(v, letGo);
    }
    return out;
}

// What was let go of, as offsets into the one sound of a test.
struct Range {
    std::size_t from, to;
    bool operator==(const Range&) const = default;
};
const std::uint8_t* recordedBase = nullptr;
std::vector<Range>* recorded = nullptr;
void record(const void* bytes, std::size_t size) noexcept {
    const auto from =
        static_cast<std::size_t>(static_cast<const std::uint8_t*>(bytes) - recordedBase);
    recorded->push_back({from, from + size});
}

TEST(LetGoOfPlayed, WhatLiesBehindThePlayPositionIsLetGoOfAStretchAtATime) {
    MappedSamples file;
    const Sound sound = soundOver(SampleBytes::inPlace({file.data(), kBytes}));
    MixVoice v = mixVoiceFor(sound, kRate);
    ASSERT_TRUE(v.pagedIn);
    v.playing = true;
    std::vector<Range> ranges;
    recordedBase = file.data();
    recorded = &ranges;

    play(v, 3 * kLetGoStretch / 2, record);
    // Each range ends where the play position stood, less the frame still read.
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].from, 0u);
    EXPECT_GE(ranges[0].to, std::size_t(kLetGoStretch));
    EXPECT_LT(ranges[0].to, std::size_t(kLetGoStretch) + 1024);
    play(v, 2 * kLetGoStretch, record);
    ASSERT_EQ(ranges.size(), 3u);
    for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_EQ(ranges[i].from, ranges[i - 1].to);
    EXPECT_LE(ranges.back().to, std::size_t(v.frame()));

    // Played from the start again, it starts again from the start.
    v.position = 0;
    ranges.clear();
    play(v, 3 * kLetGoStretch / 2, record);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].from, 0u);
}

TEST(LetGoOfPlayed, BytesLetGoOfForRealPlayTheSameOnTheNextRound) {
    MappedSamples file;
    const Sound inPlaceSound = soundOver(SampleBytes::inPlace({file.data(), kBytes}));
    const Sound ownedSound = soundOver(std::make_shared<SampleBytes>(file.copy()));
    MixVoice inPlace = mixVoiceFor(inPlaceSound, kRate);
    MixVoice owned = mixVoiceFor(ownedSound, kRate);
    inPlace.playing = owned.playing = true;
    const auto first = play(inPlace, kBytes / 2, platform::letGoOfPages);
    EXPECT_EQ(first, play(owned, kBytes / 2, platform::letGoOfPages));
    inPlace.position = 0;
    EXPECT_EQ(play(inPlace, kBytes / 2, platform::letGoOfPages), first);
}

TEST(LetGoOfPlayed, OnlyLongSoundsReadInPlaceAreLetGoOf) {
    MappedSamples file;
    const Sound shortOne = soundOver(SampleBytes::inPlace({file.data(), kPagedInMinBytes - 1}));
    const Sound longOne = soundOver(SampleBytes::inPlace({file.data(), kPagedInMinBytes}));
    // Owned bytes have nowhere to be read in again from.
    const Sound owned = soundOver(std::make_shared<SampleBytes>(file.copy()));
    EXPECT_FALSE(mixVoiceFor(shortOne, kRate).pagedIn);
    EXPECT_TRUE(mixVoiceFor(longOne, kRate).pagedIn);
    EXPECT_FALSE(mixVoiceFor(owned, kRate).pagedIn);
    MixVoice v = mixVoiceFor(owned, kRate);
    v.playing = true;
    std::vector<Range> ranges;
    recordedBase = file.copy().data();
    recorded = &ranges;
    play(v, kBytes / 2, record);
    EXPECT_TRUE(ranges.empty());
}

} // namespace
} // namespace audio
