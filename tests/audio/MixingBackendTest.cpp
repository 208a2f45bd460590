// The mixing backend as the real output uses it: what is heard, not only
// where the positions stand.
#include "engine/audio/MixingBackend.h"
#include "engine/audio/AudioDevice.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace audio {
namespace {

using namespace audio::testing;

SoundLibrary toneBank(std::int16_t slurpLeft, std::int16_t slurpRight) {
    SoundLibrary lib;
    lib.add(makeSound("Hit_i", mono8(11025), 3584, 192));           // 16384 on both sides
    lib.add(makeSound("Bikebell", mono8(22050), 30720, 64, -2000)); // -16384 at 0.1
    lib.add(makeSound("Slurp", stereo16(), stereo16Frames(slurpLeft, slurpRight, 20179)));
    return lib;
}

class MixingBackendTest : public ::testing::Test {
  protected:
    MixingBackendTest() { device.setSoundLibrary(toneBank(1000, -3000)); }

    std::shared_ptr<ManualMixer> mixer = std::make_shared<ManualMixer>();
    AudioDevice device{mixer};
};

void expectEveryFrame(const std::vector<std::int16_t>& out, int left, int right) {
    for (std::size_t i = 0; i < out.size(); i += 2) {
        ASSERT_EQ(out[i], left) << "frame " << i / 2;
        ASSERT_EQ(out[i + 1], right) << "frame " << i / 2;
    }
}

TEST_F(MixingBackendTest, NothingPlayingIsSilence) {
    expectEveryFrame(mixer->pull(1000), 0, 0);
}

TEST_F(MixingBackendTest, EachBufferIsHeardAtItsVolume) {
    const struct {
        int buffer;
        int left, right;
    } cases[] = {{0, 16384, 16384}, {1, -1638, -1638}, {2, 1000, -3000}};
    for (const auto& c : cases) {
        device.buffer(c.buffer).replay();
        expectEveryFrame(mixer->pull(500), c.left, c.right);
        device.buffer(c.buffer).stop();
    }
}

TEST_F(MixingBackendTest, TwoCopiesSoundAsTheirSum) {
    SoundBuffer a = device.buffer(2).duplicate();
    SoundBuffer b = device.buffer(2).duplicate();
    a.play();
    expectEveryFrame(mixer->pull(100), 1000, -3000);
    b.play();
    expectEveryFrame(mixer->pull(100), 2000, -6000);
    device.buffer(0).play();
    expectEveryFrame(mixer->pull(100), 18384, 10384);
}

TEST_F(MixingBackendTest, ACopyKeepsItsSamplesWhenTheBankGoesAway) {
    SoundBuffer copy = device.buffer(2).duplicate();
    device.buffer(2).replay();
    copy.replay();
    mixer->pull(100);
    // A new bank with other samples: the old sound's data now lives only in
    // the copy, and the bank's old buffer is silent.
    device.setSoundLibrary(toneBank(5, 5));
    expectEveryFrame(mixer->pull(1000), 1000, -3000);
    EXPECT_EQ(copy.position(), 1100);
    device.buffer(2).replay();
    expectEveryFrame(mixer->pull(10), 1005, -2995);
}

TEST_F(MixingBackendTest, ManyCopiesGrowTheVoiceTableWithoutDisturbingAPlayingOne) {
    device.buffer(0).replay();
    mixer->pull(400);
    std::vector<SoundBuffer> copies;
    for (int k = 0; k < 100; ++k) copies.push_back(device.buffer(2).duplicate());
    EXPECT_TRUE(device.buffer(0).playing());
    EXPECT_EQ(device.buffer(0).position(), 100);
    copies.back().play();
    copies.front().play();
    expectEveryFrame(mixer->pull(10), 16384 + 2000, 16384 - 6000);
    EXPECT_EQ(device.buffer(0).position(), 102);
}

TEST_F(MixingBackendTest, AReleasedCopyFallsSilent) {
    {
        SoundBuffer copy = device.buffer(2).duplicate();
        copy.play();
        expectEveryFrame(mixer->pull(10), 1000, -3000);
    }
    expectEveryFrame(mixer->pull(10), 0, 0);
}

TEST_F(MixingBackendTest, OperationsFromTheGameThreadWhileTheOutputMixes) {
    // The output thread mixes without pause while the game thread plays,
    // copies, frees and rebuilds. Run under a thread sanitizer this shows
    // every change of voice state is made under the lock.
    std::atomic<bool> done{false};
    std::atomic<long> blocks{0};
    std::thread output([&] {
        while (!done) {
            mixer->pull(64);
            ++blocks;
        }
    });
    std::vector<SoundBuffer> copies;
    for (int round = 0; round < 300; ++round) {
        device.buffer(round % 3).replay();
        copies.push_back(device.buffer(2).duplicate());
        copies.back().play();
        if (copies.size() > 12) copies.erase(copies.begin());
        if (round % 50 == 0) device.setSoundLibrary(toneBank(1000, -3000));
        (void)device.buffer(0).playing();
        device.buffer(1).stop();
    }
    while (blocks < 10) std::this_thread::yield();
    done = true;
    output.join();
    // The copies left behind are all sounding Slurp.
    for (const SoundBuffer& c : copies) EXPECT_EQ(c.name(), "Slurp");
    device.buffer(0).stop();
    device.buffer(1).stop();
    device.buffer(2).stop();
    copies.clear();
    expectEveryFrame(mixer->pull(10), 0, 0);
}

TEST(MixingBackend, RefusesAnOutputRateThatIsNotPositive) {
    struct Bad : MixingBackend {
        Bad() : MixingBackend(0) {}
        void lock() override {}
        void unlock() override {}
    };
    EXPECT_THROW(Bad{}, std::invalid_argument);
}

} // namespace
} // namespace audio
