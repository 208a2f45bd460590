// The game's ten sounds as the bank holds them, and the ten copies of the
// slurp that the window makes while it loads.
#include "assets/Assets.h"
#include "tests/game/GameFixture.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <stdexcept>

using testing_game::Game;

namespace {

struct Expected {
    const char* name;
    int rate, channels, bits;
    std::size_t bytes;
    double seconds;
    int volume;
};

// Index order: what the cues ask for by number.
const Expected kBank[10] = {
    {"Whoosh3", 22050, 1, 8, 5120, 0.232, -1000},   {"Hit_i", 11025, 1, 8, 3584, 0.325, 0},
    {"Speed_en", 11025, 1, 8, 13713, 1.244, -1263}, {"Speed_re", 11025, 1, 8, 10322, 0.936, -1263},
    {"Bikebell", 22050, 1, 8, 30720, 1.393, -1105}, {"tick", 44100, 2, 16, 13104, 0.074, 0},
    {"Die_a", 11025, 1, 8, 6490, 0.589, 0},         {"Slurp", 44100, 2, 16, 80716, 0.458, 0},
    {"Masken", 22050, 1, 8, 262144, 11.889, 0},     {"sunfun", 22050, 1, 8, 4234171, 192.026, 0},
};

// Every sample of a sound as a fraction of full scale, centre 0.
std::vector<float> samplesOf(const audio::Sound& s) {
    std::vector<float> out;
    const std::span<const std::uint8_t> d(s.data->data(), s.data->size());
    if (s.format.bitsPerSample == 8) {
        for (std::uint8_t b : d) out.push_back((int(b) - 128) / 128.0f);
    } else {
        for (std::size_t i = 0; i + 1 < d.size(); i += 2)
            out.push_back(std::int16_t(std::uint16_t(d[i] | d[i + 1] << 8)) / 32768.0f);
    }
    return out;
}

float rms(const float* s, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += double(s[i]) * s[i];
    return n ? float(std::sqrt(sum / double(n))) : 0.0f;
}

// Frames a sound has sounded after ms milliseconds on the manual clock.
std::int64_t framesAfter(int rate, std::int64_t ms) {
    return ms * rate / 1000;
}

// An output that fails where the test says: the making of chosen copies
// (by their order, from 0) and any bank after the first.
class FailingOutput : public audio::TestBackend {
  public:
    using TestBackend::TestBackend;
    std::set<int> failingCopies;
    bool failRebuild = false;

    std::vector<audio::VoiceId> loadBank(std::span<const audio::Sound> sounds) override {
        if (banks_++ > 0 && failRebuild)
            throw std::runtime_error("no memory for the sound buffers");
        return TestBackend::loadBank(sounds);
    }
    audio::VoiceId duplicate(audio::VoiceId source) override {
        if (failingCopies.count(copies_++)) throw std::runtime_error("the copy could not be made");
        return TestBackend::duplicate(source);
    }

  private:
    int banks_ = 0, copies_ = 0;
};

// The whole window started on such an output, as the game fixture starts it.
struct WindowOnFailingOutput {
    testing_game::ScoreFolder folder;
    tk::ManualClock clock{1000};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    std::shared_ptr<FailingOutput> out =
        std::make_shared<FailingOutput>([this] { return clock.nowMs(); });
    std::unique_ptr<TMainForm> form;

    explicit WindowOnFailingOutput(const std::function<void(FailingOutput&)>& failures) {
        failures(*out);
        form = std::make_unique<TMainForm>(app, out, folder.path());
        app.title = "Vindle 4";
        app.setMainForm(form.get());
        app.start(800, 600);
    }
};

} // namespace

TEST(SoundBank, EverySoundHasItsNameFormatLengthVolumeAndCentredPan) {
    const audio::SoundLibrary lib = sound::makeSoundLibrary();
    ASSERT_EQ(lib.size(), 10);
    for (int n = 0; n < 10; ++n) {
        const Expected& e = kBank[n];
        const audio::Sound& s = lib.at(n);
        SCOPED_TRACE(std::to_string(n) + " " + e.name);
        EXPECT_EQ(s.name, e.name);
        EXPECT_LE(s.name.size(), 11u);
        EXPECT_EQ(s.format, (audio::PcmFormat{e.rate, e.channels, e.bits}));
        ASSERT_TRUE(s.data);
        EXPECT_EQ(s.data->size(), e.bytes);
        EXPECT_NEAR(double(s.frames()) / e.rate, e.seconds, 0.0005);
        EXPECT_EQ(s.volume, e.volume);
        EXPECT_EQ(s.pan, 0);
    }
}

TEST(SoundBank, TheWindowsBuffersFollowTheBanksOrder) {
    Game g;
    audio::AudioDevice& d = g.form.Sounds.device();
    ASSERT_EQ(d.bufferCount(), 10);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(d.buffer(n).name(), kBank[n].name) << n;
}

TEST(SoundBank, NoSoundIsSilence) {
    const audio::SoundLibrary lib = sound::makeSoundLibrary();
    for (int n = 0; n < 10; ++n) {
        const audio::Sound& s = lib.at(n);
        SCOPED_TRACE(kBank[n].name);
        const std::vector<float> v = samplesOf(s);
        ASSERT_FALSE(v.empty());
        std::size_t offCentre = 0;
        float peak = 0;
        for (float x : v) {
            offCentre += x != 0.0f;
            peak = std::max(peak, std::fabs(x));
        }
        // Most samples move, the sound is loud enough to hear, and it
        // reaches well beyond a faint hiss.
        EXPECT_GT(offCentre, v.size() / 2);
        EXPECT_GT(rms(v.data(), v.size()), 0.03f);
        EXPECT_GT(peak, 0.3f);
    }
}

TEST(SoundBank, TheLongPiecesHaveNoSilentSecond) {
    // The start tune and the title music play for many seconds; a gap of
    // silence in them would be heard as the music stopping.
    const audio::SoundLibrary lib = sound::makeSoundLibrary();
    for (int n : {8, 9}) {
        const audio::Sound& s = lib.at(n);
        const std::vector<float> v = samplesOf(s);
        const std::size_t second = std::size_t(s.format.sampleRate * s.format.channels);
        for (std::size_t at = 0; at + second <= v.size(); at += second)
            EXPECT_GT(rms(v.data() + at, second), 0.01f)
                << kBank[n].name << " second " << at / second;
    }
}

TEST(SoundBank, LoadingTheWindowMakesTenSlurpCopiesOnceAndTheSecondAssignmentRebuilds) {
    Game g(1000, 800, 600, /*startUp=*/false);
    std::vector<std::string> whileLoading = {"rebuild"};
    for (int k = 0; k < 10; ++k) whileLoading.push_back("duplicate Slurp#" + std::to_string(k));
    EXPECT_EQ(g.sounds(), whileLoading);
    for (const audio::SoundBuffer& c : g.form.Sounds.SoundCopies) {
        ASSERT_TRUE(c);
        EXPECT_EQ(c.name(), "Slurp");
    }

    g.clearSounds();
    g.start(800, 600);
    // FormCreate assigns the library again: the bank is made anew, and no
    // copy is made a second time.
    EXPECT_EQ(g.sounds(), (std::vector<std::string>{"rebuild"}));

    g.clearSounds();
    for (int k = 0; k < 10; ++k) g.form.Sounds.playCopy(k);
    for (int k = 0; k < 10; ++k) {
        EXPECT_TRUE(g.form.Sounds.SoundCopies[k].playing()) << k;
        EXPECT_EQ(g.sounds()[k], "play Slurp#" + std::to_string(k));
    }
    // The rebuilt bank plays too, beside all ten copies.
    g.form.Sounds.replay(sound::Sound::Hit_i);
    EXPECT_TRUE(g.form.Sounds.device().buffer(1).playing());
    EXPECT_FALSE(g.form.Sounds.device().buffer(7).playing());
}

TEST(SoundBank, ACopyPlayedAgainWhileSoundingGoesOnAsOneSound) {
    Game g;
    sound::SoundBank& b = g.form.Sounds;
    b.playCopy(3);
    g.advance(200);
    b.playCopy(3); // no stop, no rewind: the same sound goes on
    EXPECT_TRUE(b.SoundCopies[3].playing());
    EXPECT_EQ(b.SoundCopies[3].position(), framesAfter(44100, 200));
    g.advance(100);
    EXPECT_EQ(b.SoundCopies[3].position(), framesAfter(44100, 300));

    // Once it has ended, the next play starts it from its beginning.
    g.advance(200);
    EXPECT_FALSE(b.SoundCopies[3].playing());
    b.playCopy(3);
    g.advance(100);
    EXPECT_EQ(b.SoundCopies[3].position(), framesAfter(44100, 100));
}

TEST(SoundBank, ACopyThatWasNeverMadePlaysNothingAndReportsNothing) {
    Game g;
    g.form.Sounds.SoundCopies[4] = audio::SoundBuffer();
    g.clearSounds();
    g.app.dispatch([&] { g.form.Sounds.playCopy(4); });
    EXPECT_TRUE(g.sounds().empty());
    EXPECT_TRUE(g.app.messageLog().empty());
}

TEST(SoundBank, ACopyThatCannotBeMadeStaysEmptyAndTheOthersAreStillMade) {
    WindowOnFailingOutput g([](FailingOutput& o) { o.failingCopies = {2, 5}; });
    TMainForm& f = *g.form;
    for (int k = 0; k < 10; ++k) EXPECT_EQ(bool(f.Sounds.SoundCopies[k]), k != 2 && k != 5) << k;
    EXPECT_EQ(f.W.GameMode, world::gmIdle); // start-up went on

    // Eating food 3 (slot 2) is silent; food 4 (slot 3) is heard.
    f.W.GameMode = world::gmRedWorm;
    f.NewGame();
    f.MainTimer.setEnabled(false);
    testing_game::parkObstacles(f.W);
    testing_game::restFoods(f.W);
    f.W.Foods[2].Sprite->setLeft(20), f.W.Foods[2].Sprite->setTop(20);
    f.W.Foods[3].Sprite->setLeft(40), f.W.Foods[3].Sprite->setTop(20);
    g.out->clearRecords();
    g.app.dispatch([&] { f.MainTimerTimer(); });
    EXPECT_EQ(f.W.Score, 10);
    EXPECT_FALSE(f.W.Foods[2].Sprite->visible());
    EXPECT_TRUE(g.out->recordStrings().empty());
    g.app.dispatch([&] { f.MainTimerTimer(); });
    EXPECT_EQ(f.W.Score, 20);
    EXPECT_TRUE(f.Sounds.SoundCopies[3].playing());
    EXPECT_TRUE(g.app.messageLog().empty());
}

TEST(SoundBank, AFailedSecondAssignmentKeepsTheFirstBuffersAndStartUpGoesOn) {
    WindowOnFailingOutput g([](FailingOutput& o) { o.failRebuild = true; });
    TMainForm& f = *g.form;
    // Every step of FormCreate after the assignment was carried out.
    EXPECT_EQ(f.W.GameMode, world::gmIdle);
    EXPECT_EQ(f.W.Lives, 1);
    EXPECT_EQ(f.W.WormLength, 1);
    EXPECT_EQ(f.W.Worm1[0].Sprite, &f.Image(1));
    // Seeded from the clock before InitWorld placed the walking spider.
    EXPECT_EQ(f.SpindelBild2->left(), world::RandomGenerator(g.clock.seed())(800));
    EXPECT_TRUE(g.app.messageLog().empty());
    // The buffers made while the window loaded play every sound.
    for (int n : {1, 3, 4, 5, 6, 8, 9}) {
        f.Sounds.replay(sound::Sound(n));
        EXPECT_TRUE(f.Sounds.device().buffer(n).playing()) << n;
    }
    f.Sounds.playCopy(0);
    EXPECT_TRUE(f.Sounds.SoundCopies[0].playing());
}
