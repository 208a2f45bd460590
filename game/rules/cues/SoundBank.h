#pragma once
// The game's ten sounds and the operations the rules play them with.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundLibrary.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sound {

struct SoundInfo {
    const char* name;
    int volume; // hundredths of a decibel
    int pan;
};

// The ten sounds by their names, in the bank's order.
enum class Sound : int {
    Whoosh3,
    Hit_i,
    Speed_en,
    Speed_re,
    Bikebell,
    tick,
    Die_a,
    Slurp,
    Masken,
    sunfun,
};

// Index 0 to 9 (Sound): the bank's order.
const std::array<SoundInfo, 10>& soundTable();

// A sound built in as its head only (the page's music): it plays silence
// until its samples arrive, from a file of the same name beside the program.
struct AwaitedSamples {
    std::string name;
    std::shared_ptr<audio::SampleBytes> samples;
};

// Builds the bank from the WAV files built into the game; a sound built in
// as a head (sounds/NAME.head) goes into awaited, where given.
audio::SoundLibrary makeSoundLibrary(std::vector<AwaitedSamples>* awaited = nullptr);

class SoundBank {
  public:
    explicit SoundBank(std::shared_ptr<audio::Backend> out);

    // Makes the buffers from the bank; the first time, onInitialize fires.
    void open();
    // Assigning the library once more: every buffer is made anew, without
    // firing onInitialize; copies made before stay usable. If the new
    // buffers cannot be made, the old ones stay and nothing is thrown.
    void reassignLibrary();
    std::function<void()> onInitialize;

    void replay(Sound s) { buffer(s).replay(); }
    void play(Sound s) { buffer(s).play(); }
    void stop(Sound s) { buffer(s).stop(); }
    audio::SoundBuffer& buffer(Sound s) { return device_.buffer(int(s)); }
    // Copy k of the eating sound, from where it stands; a copy that was
    // never made, or cannot play, stays silent.
    void playCopy(int k);

    audio::AudioDevice& device() { return device_; }
    // The sounds still waiting for their samples after start-up.
    const std::vector<AwaitedSamples>& awaited() const { return awaited_; }
    const audio::SoundLibrary& library() const { return library_; }
    // The ten copies of the eating sound, one per food slot.
    std::array<audio::SoundBuffer, 10> SoundCopies;

  private:
    std::vector<AwaitedSamples> awaited_;
    audio::SoundLibrary library_;
    audio::AudioDevice device_;
};

} // namespace sound
