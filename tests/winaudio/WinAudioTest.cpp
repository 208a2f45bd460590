// The sound output on this machine's default device, with the game's own
// bank. Where no device opens, the opener must say why, and the tests that
// need a device are skipped with that reason.
#include "backends/win32/WinAudio.h"
#include "game/rules/cues/SoundBank.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace audio {
namespace {

using sound::Sound;
using namespace std::chrono_literals;

// Waits for what the output's thread does; the limit is only there so
// that a stuck output fails instead of hanging.
bool waitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(WinAudioOpenTest, OpensAgainAndAgainOrSaysWhyNot) {
    std::string first;
    const bool opened = openWinAudio(first) != nullptr;
    if (!opened) {
        EXPECT_FALSE(first.empty()) << "no output, and no reason";
    }
    for (int i = 0; i < 3; ++i) {
        std::string why;
        const auto out = openWinAudio(why);
        EXPECT_EQ(out != nullptr, opened) << "attempt " << i << ": " << why;
        if (!opened) {
            EXPECT_EQ(why, first);
        }
    }
}

class WinAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        std::shared_ptr<Backend> out = openWinAudio(why);
        if (!out) GTEST_SKIP() << "no sound output here: " << why;
        bank = std::make_unique<sound::SoundBank>(out);
        bank->open();
    }

    SoundBuffer& buffer(Sound s) { return bank->buffer(s); }

    std::unique_ptr<sound::SoundBank> bank;
};

TEST_F(WinAudioTest, ABanksSoundIsMixedToItsEnd) {
    bank->replay(Sound::Hit_i);
    ASSERT_TRUE(waitFor([&] { return buffer(Sound::Hit_i).position() > 0; }))
        << "the device asked for no frames";
    ASSERT_TRUE(waitFor([&] { return !buffer(Sound::Hit_i).playing(); }))
        << "stuck at frame " << buffer(Sound::Hit_i).position();
    EXPECT_EQ(buffer(Sound::Hit_i).position(), 0) << "a voice that ran out stands at its start";
}

TEST_F(WinAudioTest, AStoppedSoundHoldsItsPlaceAndGoesOnFromIt) {
    bank->replay(Sound::Masken);
    ASSERT_TRUE(waitFor([&] { return buffer(Sound::Masken).position() > 0; }));
    bank->stop(Sound::Masken);
    const std::int64_t held = buffer(Sound::Masken).position();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(buffer(Sound::Masken).position(), held);
    bank->play(Sound::Masken);
    EXPECT_TRUE(waitFor([&] { return buffer(Sound::Masken).position() > held; }));
}

TEST_F(WinAudioTest, TheNextSoundWakesAnOutputThatRests) {
    bank->replay(Sound::tick);
    ASSERT_TRUE(waitFor([&] { return !buffer(Sound::tick).playing(); }));
    // Long past the few buffers of silence after which the output rests.
    std::this_thread::sleep_for(400ms);
    for (Sound s : {Sound::Slurp, Sound::Hit_i}) {
        bank->replay(s);
        EXPECT_TRUE(waitFor([&] { return buffer(s).position() > 0; }))
            << "sound " << int(s) << " never moved after the rest";
        std::this_thread::sleep_for(400ms);
    }
}

TEST_F(WinAudioTest, ClosesWhilePlayingAndWhileResting) {
    bank->replay(Sound::sunfun);
    ASSERT_TRUE(waitFor([&] { return buffer(Sound::sunfun).position() > 0; }));
    bank.reset(); // the music still playing: the output's thread must end

    std::string why;
    std::shared_ptr<Backend> out = openWinAudio(why);
    ASSERT_NE(out, nullptr) << why;
    std::this_thread::sleep_for(400ms); // nothing played: it rests
    out.reset();
}

} // namespace
} // namespace audio
