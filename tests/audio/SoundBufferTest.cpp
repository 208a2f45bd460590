// Buffer behaviour, the same on every backend: the silent and test backends
// on a manual clock, and the mixing backend driven frame by frame.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/TestBackend.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace audio {
namespace {

using namespace audio::testing;

// Hides how time passes for a backend, so that one set of tests can run on all of them. A test
// moves time only through advance, which keeps the expected positions exact.
class Rig {
  public:
    // The tests own a rig through std::unique_ptr<Rig>, so deleting it needs a virtual destructor.
    virtual ~Rig() = default;
    virtual std::shared_ptr<Backend> backend() = 0;
    virtual void advance(int ms) = 0;
};

// Drives the two clock-based backends; the flag picks TestBackend or SilentBackend.
class ClockRig : public Rig {
  public:
    explicit ClockRig(bool recording) {
        // The clock captures this rig and reads now_ at each call, so advance takes effect without
        // telling the backend. The rig must therefore outlive every use of the clock.
        MillisecondClock clock = [this] { return now_; };
        if (recording)
            backend_ = std::make_shared<TestBackend>(clock);
        else
            backend_ = std::make_shared<SilentBackend>(clock);
    }
    std::shared_ptr<Backend> backend() override { return backend_; }
    void advance(int ms) override { now_ += ms; }

  private:
    // The start is not zero, so a position taken from the clock's value instead of the time
    // elapsed would be wrong at once.
    std::int64_t now_ = 1000000;
    std::shared_ptr<Backend> backend_;
};

class MixRig : public Rig {
  public:
    std::shared_ptr<Backend> backend() override { return mixer_; }
    // Time passes here by pulling output frames. Multiplying before dividing keeps the result
    // exact for the steps used: 40 ms is 40 * 44100 / 1000 = 1764 frames.
    void advance(int ms) override { mixer_->pull(static_cast<std::size_t>(ms) * 44100 / 1000); }

  private:
    std::shared_ptr<ManualMixer> mixer_ = std::make_shared<ManualMixer>();
};

// The factory is stored rather than a rig, so each test gets a fresh one with its own time and
// backend.
struct RigKind {
    const char* name;
    std::function<std::unique_ptr<Rig>()> make;
};

// Runs every test below once for each RigKind, on a device that already holds the small bank.
class SoundBufferTest : public ::testing::TestWithParam<RigKind> {
  protected:
    SoundBufferTest() : rig(GetParam().make()), device(rig->backend()) {
        device.setSoundLibrary(smallBank());
    }

    // The rig is declared before the device, so it is built first and destroyed last. The device
    // is built from the rig's backend, whose clock may point into the rig.
    std::unique_ptr<Rig> rig;
    AudioDevice device;
    // The small bank: 0 Hit_i (11025 Hz, 325 ms), 1 Masken (22050 Hz, 1 s),
    // 2 Slurp (44100 Hz stereo, 457.6 ms). Steps of 40 ms are whole frames.
    SoundBuffer& hit() { return device.buffer(0); }
    SoundBuffer& masken() { return device.buffer(1); }
    SoundBuffer& slurp() { return device.buffer(2); }
};

TEST_P(SoundBufferTest, StartsStoppedAtTheStart) {
    for (int n = 0; n < device.bufferCount(); ++n) {
        EXPECT_FALSE(device.buffer(n).playing());
        EXPECT_EQ(device.buffer(n).position(), 0);
    }
}

// 400 ms at 22050 Hz is 8820 frames. Counting starts again after the second replay, so 200 ms more
// give 4410 and not 13230.
TEST_P(SoundBufferTest, ReplayRestartsFromTheStart) {
    masken().replay();
    rig->advance(400);
    EXPECT_EQ(masken().position(), 8820);
    masken().replay();
    EXPECT_TRUE(masken().playing());
    EXPECT_EQ(masken().position(), 0);
    rig->advance(200);
    EXPECT_EQ(masken().position(), 4410);
}

// Unlike replay, play on a sounding buffer changes nothing: 600 ms in all give 13230 frames.
TEST_P(SoundBufferTest, PlayOnAPlayingBufferLeavesItUndisturbed) {
    masken().replay();
    rig->advance(400);
    masken().play();
    EXPECT_EQ(masken().position(), 8820);
    rig->advance(200);
    EXPECT_EQ(masken().position(), 13230);
}

// 360 ms is past the 325 ms length, so the buffer has stopped and gone back to 0. The later 200 ms
// at 11025 Hz are 2205 frames.
TEST_P(SoundBufferTest, PlayAfterTheEndStartsFromTheBeginning) {
    hit().replay();
    rig->advance(360);
    EXPECT_FALSE(hit().playing());
    EXPECT_EQ(hit().position(), 0);
    hit().play();
    EXPECT_TRUE(hit().playing());
    rig->advance(200);
    EXPECT_EQ(hit().position(), 2205);
}

TEST_P(SoundBufferTest, StopKeepsThePositionAndALaterPlayGoesOnFromThere) {
    masken().replay();
    rig->advance(400);
    masken().stop();
    EXPECT_FALSE(masken().playing());
    EXPECT_EQ(masken().position(), 8820);
    // The wait is twice the sound's length, so time wrongly counted while stopped would show. The
    // second stop must not move the position either.
    rig->advance(2000);
    EXPECT_EQ(masken().position(), 8820);
    masken().stop();
    EXPECT_EQ(masken().position(), 8820);
    masken().play();
    rig->advance(200);
    EXPECT_EQ(masken().position(), 13230);
    EXPECT_TRUE(masken().playing());
}

TEST_P(SoundBufferTest, PlaysForItsOwnLength) {
    // Each sound is checked shortly before and after its end, such as 440 and 480 ms around 457.6.
    // Masken ends exactly at 1000 ms and must have stopped by then.
    const struct {
        int buffer;
        int ms;
        bool playing;
    } cases[] = {{0, 320, true},  {0, 360, false}, {2, 440, true},
                 {2, 480, false}, {1, 960, true},  {1, 1000, false}};
    for (const auto& c : cases) {
        SoundBuffer& b = device.buffer(c.buffer);
        b.replay();
        rig->advance(c.ms);
        EXPECT_EQ(b.playing(), c.playing) << b.name() << " after " << c.ms << " ms";
        b.stop();
    }
}

TEST_P(SoundBufferTest, ACopyStartsStoppedAtTheStartWithAPositionOfItsOwn) {
    slurp().replay();
    rig->advance(200);
    SoundBuffer copy = slurp().duplicate();
    EXPECT_EQ(copy.name(), "Slurp");
    EXPECT_FALSE(copy.playing());
    EXPECT_EQ(copy.position(), 0);
    copy.play();
    rig->advance(40);
    EXPECT_EQ(copy.position(), 1764);
    // The source ran on for 200 + 40 ms, which is 10584 frames, while its copy counted only its
    // own 40 ms.
    EXPECT_EQ(slurp().position(), 10584);
}

TEST_P(SoundBufferTest, ACopyKeepsSoundingWhenItsSourceIsStopped) {
    SoundBuffer copy = slurp().duplicate();
    slurp().replay();
    copy.replay();
    rig->advance(120);
    slurp().stop();
    EXPECT_TRUE(copy.playing());
    rig->advance(120);
    EXPECT_TRUE(copy.playing());
    EXPECT_EQ(copy.position(), 10584);
    EXPECT_EQ(slurp().position(), 5292);
}

// A copy must not depend on the bank it came from. After 120 + 120 + 240 = 480 ms it has passed
// its 457.6 ms and stopped, and it can still be played again.
TEST_P(SoundBufferTest, ACopyKeepsSoundingWhenTheBankIsRebuilt) {
    SoundBuffer copy = slurp().duplicate();
    copy.replay();
    slurp().replay();
    rig->advance(120);
    device.setSoundLibrary(smallBank());
    // The bank's buffers are new: stopped at their start.
    EXPECT_FALSE(slurp().playing());
    EXPECT_EQ(slurp().position(), 0);
    EXPECT_TRUE(copy.playing());
    rig->advance(120);
    EXPECT_EQ(copy.position(), 10584);
    rig->advance(240);
    EXPECT_FALSE(copy.playing());
    copy.play();
    EXPECT_TRUE(copy.playing());
}

// The second copy starts 80 ms later, so it stands at 3528 frames when the first is at 7056.
TEST_P(SoundBufferTest, TwoCopiesPlayAtOnceEachAtItsOwnPlace) {
    SoundBuffer first = slurp().duplicate();
    SoundBuffer second = slurp().duplicate();
    first.play();
    rig->advance(80);
    second.play();
    rig->advance(80);
    EXPECT_TRUE(first.playing());
    EXPECT_TRUE(second.playing());
    EXPECT_EQ(first.position(), 7056);
    EXPECT_EQ(second.position(), 3528);
}

TEST_P(SoundBufferTest, AMovedCopyStillPlays) {
    SoundBuffer slots[2];
    slots[1] = slurp().duplicate();
    SoundBuffer moved = std::move(slots[1]);
    // Moving hands the voice over and leaves the source empty, so it tests false like a
    // default-constructed buffer.
    EXPECT_FALSE(slots[1]);
    moved.replay();
    rig->advance(40);
    EXPECT_EQ(moved.position(), 1764);
}

// Using a buffer that holds no sound is a caller's error and throws std::logic_error instead of
// being ignored.
TEST_P(SoundBufferTest, AnEmptyBufferSaysSo) {
    SoundBuffer empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty.play(), std::logic_error);
    EXPECT_THROW(empty.replay(), std::logic_error);
    EXPECT_THROW(empty.stop(), std::logic_error);
    EXPECT_THROW((void)empty.playing(), std::logic_error);
    EXPECT_THROW((void)empty.duplicate(), std::logic_error);
}

// The last argument turns each kind's name into the test suffix, where GoogleTest accepts only
// letters, digits and underscores, and the names must differ.
INSTANTIATE_TEST_SUITE_P(
    Backends, SoundBufferTest,
    ::testing::Values(RigKind{"Test", [] { return std::unique_ptr<Rig>(new ClockRig(true)); }},
                      RigKind{"Silent", [] { return std::unique_ptr<Rig>(new ClockRig(false)); }},
                      RigKind{"Mixing", [] { return std::unique_ptr<Rig>(new MixRig); }}),
    [](const ::testing::TestParamInfo<RigKind>& info) { return std::string(info.param.name); });

} // namespace
} // namespace audio
