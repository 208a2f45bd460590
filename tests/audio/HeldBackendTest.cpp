// An output held back (a page before the player's first key or click):
// nothing is mixed, yet the voices stand where the clock has them, so the
// sound that starts later joins the game where it is.
#include "engine/audio/HeldBackend.h"
#include "engine/audio/AudioDevice.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

namespace audio {
namespace {

using namespace audio::testing;

class HeldOutput : public HeldBackend {
  public:
    explicit HeldOutput(std::int64_t& now) : HeldBackend(44100, [&now] { return now; }) {}
    std::vector<std::int16_t> pull(std::size_t frames) {
        std::vector<std::int16_t> out(2 * frames);
        mix(out);
        return out;
    }

  protected:
    void lock() override {}
    void unlock() override {}
};

class HeldBackendTest : public ::testing::Test {
  protected:
    HeldBackendTest() {
        SoundLibrary lib;
        // Ten seconds of music at 22050 Hz and a quarter second of a cue.
        lib.add(makeSound("Music", mono8(22050), 220500, 192));
        lib.add(makeSound("Cue", mono8(11025), 2756, 192));
        device.setSoundLibrary(std::move(lib));
    }
    SoundBuffer& music() { return device.buffer(0); }
    SoundBuffer& cue() { return device.buffer(1); }

    std::int64_t now = 5000;
    std::shared_ptr<HeldOutput> out = std::make_shared<HeldOutput>(now);
    AudioDevice device{out};
};

TEST_F(HeldBackendTest, WhileHeldTheVoicesMoveWithTheClock) {
    music().play();
    now += 500;
    EXPECT_EQ(music().position(), 11025);
    EXPECT_TRUE(music().playing());
    now += 1500;
    EXPECT_EQ(music().position(), 44100);
    // A cue that has had its time has ended, as it would have been heard.
    cue().replay();
    now += 300;
    EXPECT_FALSE(cue().playing());
    EXPECT_EQ(cue().position(), 0);
    EXPECT_TRUE(music().playing());
}

TEST_F(HeldBackendTest, AReplayWhileHeldStartsFromItsOwnMoment) {
    music().play();
    now += 300;
    music().replay();
    now += 100;
    EXPECT_EQ(music().position(), 2205);
}

TEST_F(HeldBackendTest, OnceRunningTheSoundGoesOnFromWhereTheClockHadIt) {
    music().play();
    now += 2000;
    out->setRunning(true);
    EXPECT_EQ(music().position(), 44100);
    // From now on only what is mixed moves it, whatever the clock says.
    now += 1000;
    EXPECT_EQ(music().position(), 44100);
    const std::vector<std::int16_t> heard = out->pull(4410);
    EXPECT_EQ(music().position(), 44100 + 2205);
    EXPECT_EQ(heard[0], 16384);
}

TEST_F(HeldBackendTest, HeldAgainTheClockTakesOverFromThatMoment) {
    out->setRunning(true);
    music().play();
    out->pull(44100);
    now += 3000;
    out->setRunning(false);
    now += 200;
    EXPECT_EQ(music().position(), 22050 + 4410);
}

TEST_F(HeldBackendTest, HeldTheOutputMixesNothingOfItsOwnAccord) {
    music().play();
    now += 1000;
    // Nothing asked for sound: nothing but the clock moved it, and asking
    // for the position twice at one moment moves it once.
    EXPECT_EQ(music().position(), 22050);
    EXPECT_EQ(music().position(), 22050);
}

} // namespace
} // namespace audio
