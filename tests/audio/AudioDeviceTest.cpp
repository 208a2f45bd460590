/*
 * Checks the device that turns a SoundLibrary into playable buffers, using a backend that writes
 * down operations as records. The tests load a small bank, work its buffers or their copies, then
 * compare the buffers' state or the list of records. Time is a number that the test moves by hand,
 * so play positions come out exact.
 */
#include "engine/audio/AudioDevice.h"
#include "engine/audio/TestBackend.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace audio {
namespace {

using namespace audio::testing;

class AudioDeviceTest : public ::testing::Test {
  protected:
    // The backend's clock reads now, and the device is built from the backend, so the members stay
    // in this order: now, backend, device.
    std::int64_t now = 0;
    std::shared_ptr<TestBackend> backend = std::make_shared<TestBackend>([this] { return now; });
    AudioDevice device{backend};
};

TEST_F(AudioDeviceTest, InitializeFiresOnceWhenTheFirstBuffersAreMade) {
    int fired = 0;
    std::vector<SoundBuffer> copies;
    device.onInitialize = [&] {
        ++fired;
        // The buffers are ready when it fires: the game copies one of them here.
        for (int k = 0; k < 3; ++k) copies.push_back(device.buffer(2).duplicate());
    };
    EXPECT_EQ(device.bufferCount(), 0);
    device.setSoundLibrary(smallBank());
    EXPECT_EQ(fired, 1);
    device.setSoundLibrary(smallBank());
    device.setSoundLibrary(smallBank());
    EXPECT_EQ(fired, 1);
    // The handler runs after the rebuild but still inside setSoundLibrary, so its three duplicates
    // are recorded before the second rebuild.
    EXPECT_EQ(backend->recordStrings(),
              (std::vector<std::string>{"rebuild", "duplicate Slurp#0", "duplicate Slurp#1",
                                        "duplicate Slurp#2", "rebuild", "rebuild"}));
}

// The first load uses up the one firing even when nobody listens, so a handler has to be set
// before it.
TEST_F(AudioDeviceTest, ARebuildWithoutAHandlerStillCountsAsTheFirst) {
    device.setSoundLibrary(smallBank());
    int fired = 0;
    device.onInitialize = [&] { ++fired; };
    device.setSoundLibrary(smallBank());
    EXPECT_EQ(fired, 0);
}

TEST_F(AudioDeviceTest, OneBufferPerSoundInIndexOrderNamedBySound) {
    device.setSoundLibrary(smallBank());
    ASSERT_EQ(device.bufferCount(), 3);
    EXPECT_EQ(device.buffer(0).name(), "Hit_i");
    EXPECT_EQ(device.buffer(1).name(), "Masken");
    EXPECT_EQ(device.buffer(2).name(), "Slurp");
}

TEST_F(AudioDeviceTest, ABadIndexThrowsWithAMessage) {
    device.setSoundLibrary(smallBank());
    // Three buffers make 0 to 2 valid, so -1 and 3 are the nearest indexes outside.
    for (int n : {-1, 3, 10}) {
        try {
            device.buffer(n);
            ADD_FAILURE() << n << " accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("buffer " + std::to_string(n)), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(AudioDeviceTest, ABankOfADifferentSizeReplacesTheOldOne) {
    device.setSoundLibrary(smallBank());
    SoundLibrary one;
    one.add(makeSound("sunfun", mono8(22050), 100));
    device.setSoundLibrary(one);
    ASSERT_EQ(device.bufferCount(), 1);
    EXPECT_EQ(device.buffer(0).name(), "sunfun");
    EXPECT_THROW(device.buffer(1), std::out_of_range);
}

TEST_F(AudioDeviceTest, ANullBackendIsRefused) {
    EXPECT_THROW(AudioDevice(nullptr), std::invalid_argument);
}

TEST_F(AudioDeviceTest, RecordsNameTheBufferOrCopyAndTheOperation) {
    device.setSoundLibrary(smallBank());
    SoundBuffer copy = device.buffer(2).duplicate();
    // A copy of a copy is numbered under the sound itself: copy is Slurp#0 and second is Slurp#1.
    SoundBuffer second = copy.duplicate();
    backend->clearRecords();

    device.buffer(1).replay();
    device.buffer(1).play();
    device.buffer(0).stop();
    copy.play();
    second.replay();
    { SoundBuffer gone = std::move(second); }
    // Moving second into gone records nothing; the release comes when gone leaves its scope.
    EXPECT_EQ(backend->recordStrings(),
              (std::vector<std::string>{"replay Masken", "play Masken", "stop Hit_i",
                                        "play Slurp#0", "replay Slurp#1", "release Slurp#1"}));
    ASSERT_EQ(backend->records().size(), 6u);
    EXPECT_EQ(backend->records()[3], (SoundRecord{"Slurp", 0, SoundOp::Play}));
    // The index is -1 for the bank's own buffer and counts from 0 for copies.
    EXPECT_EQ(backend->records()[0], (SoundRecord{"Masken", -1, SoundOp::Replay}));
    backend->clearRecords();
    EXPECT_TRUE(backend->records().empty());
}

TEST_F(AudioDeviceTest, QueriesAreNotRecorded) {
    device.setSoundLibrary(smallBank());
    backend->clearRecords();
    (void)device.buffer(1).playing();
    (void)device.buffer(1).position();
    EXPECT_TRUE(backend->records().empty());
}

TEST_F(AudioDeviceTest, ACopyOutlivesItsDevice) {
    SoundBuffer copy;
    {
        AudioDevice shortLived(backend);
        shortLived.setSoundLibrary(smallBank());
        copy = shortLived.buffer(1).duplicate();
    }
    copy.replay();
    // 400 ms at 22050 frames a second is 8820 frames, short of the sound's 22050, so it still
    // plays.
    now += 400;
    EXPECT_TRUE(copy.playing());
    EXPECT_EQ(copy.position(), 8820);
}

} // namespace
} // namespace audio
