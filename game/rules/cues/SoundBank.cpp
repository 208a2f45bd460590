#include "game/rules/cues/SoundBank.h"

#include "assets/Assets.h"
#include "engine/audio/Wav.h"

#include <stdexcept>
#include <string>

namespace sound {

const std::array<SoundInfo, 10>& soundTable() {
    static constexpr std::array<SoundInfo, 10> table = {{
        {"Whoosh3", -1000, 0},
        {"Hit_i", 0, 0},
        {"Speed_en", -1263, 0},
        {"Speed_re", -1263, 0},
        {"Bikebell", -1105, 0},
        {"tick", 0, 0},
        {"Die_a", 0, 0},
        {"Slurp", 0, 0},
        {"Masken", 0, 0},
        {"sunfun", 0, 0},
    }};
    return table;
}

audio::SoundLibrary makeSoundLibrary(std::vector<AwaitedSamples>* awaited) {
    audio::SoundLibrary lib;
    for (const SoundInfo& s : soundTable()) {
        std::string file = std::string("sounds/") + s.name + ".wav";
        auto bytes = assets::find(file);
        if (bytes.empty()) {
            auto head = assets::find(std::string("sounds/") + s.name + ".head");
            if (head.empty() || !awaited)
                throw std::runtime_error("the sound " + file + " is not built in");
            audio::AwaitedSound a = audio::decodeWavHead(s.name, head, s.volume, s.pan);
            awaited->push_back({s.name, a.samples});
            lib.add(std::move(a.sound));
            continue;
        }
        lib.add(audio::decodeWav(s.name, bytes, s.volume, s.pan, audio::Samples::InPlace));
    }
    return lib;
}

SoundBank::SoundBank(std::shared_ptr<audio::Backend> out)
    : library_(makeSoundLibrary(&awaited_)), device_(std::move(out)) {}

void SoundBank::open() {
    device_.onInitialize = [this] {
        if (onInitialize) onInitialize();
    };
    device_.setSoundLibrary(library_);
}

void SoundBank::reassignLibrary() {
    // The window's second assignment of the library. Should the new buffers
    // fail, the ones made while the window loaded are still there and play
    // every sound, so start-up goes on with them.
    try {
        device_.setSoundLibrary(library_);
    } catch (const std::exception&) {
    }
}

void SoundBank::playCopy(int k) {
    audio::SoundBuffer& c = SoundCopies.at(std::size_t(k));
    if (!c) return;
    try {
        c.play();
    } catch (const std::exception&) {
        // The result of a copy's play request is not looked at.
    }
}

} // namespace sound
