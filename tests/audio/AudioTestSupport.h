#pragma once
// Sounds, WAV files and a hand-driven mixing output for the sound layer's tests.
#include "engine/audio/MixingBackend.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundLibrary.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace audio::testing {

inline PcmFormat mono8(int rate) {
    return {rate, 1, 8};
}
inline PcmFormat stereo16() {
    return {44100, 2, 16};
}

// A sound of the given length whose every byte is `fill` (for 8-bit data,
// 128 is silence).
inline Sound makeSound(std::string name, PcmFormat format, std::int64_t frames,
                       std::uint8_t fill = 200, int volume = 0, int pan = 0) {
    Sound s;
    s.name = std::move(name);
    s.format = format;
    s.volume = volume;
    s.pan = pan;
    s.data = std::make_shared<const SampleBytes>(
        std::vector<std::uint8_t>(static_cast<std::size_t>(frames * format.bytesPerFrame()), fill));
    return s;
}

inline Sound makeSound(std::string name, PcmFormat format, std::vector<std::uint8_t> bytes,
                       int volume = 0, int pan = 0) {
    Sound s;
    s.name = std::move(name);
    s.format = format;
    s.volume = volume;
    s.pan = pan;
    s.data = std::make_shared<const SampleBytes>(std::move(bytes));
    return s;
}

// 16-bit stereo frames with the given left and right samples.
inline std::vector<std::uint8_t> stereo16Frames(std::int16_t left, std::int16_t right,
                                                std::size_t frames) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < frames; ++i)
        for (std::int16_t v : {left, right}) {
            const auto u = static_cast<std::uint16_t>(v);
            out.push_back(static_cast<std::uint8_t>(u & 0xff));
            out.push_back(static_cast<std::uint8_t>(u >> 8));
        }
    return out;
}

// A small bank shaped like the game's: two 8-bit mono sounds and a 16-bit
// stereo one.
inline SoundLibrary smallBank() {
    SoundLibrary lib;
    lib.add(makeSound("Hit_i", mono8(11025), 3584));   // 325 ms
    lib.add(makeSound("Masken", mono8(22050), 22050)); // 1000 ms
    lib.add(makeSound("Slurp", stereo16(), 20179));    // 457.6 ms
    return lib;
}

// Builds RIFF/WAVE files chunk by chunk.
class WavBuilder {
  public:
    WavBuilder& chunk(const std::string& tag, const std::vector<std::uint8_t>& body,
                      bool pad = true) {
        append(tag);
        put32(static_cast<std::uint32_t>(body.size()));
        chunks_.insert(chunks_.end(), body.begin(), body.end());
        if (pad && body.size() % 2) chunks_.push_back(0);
        return *this;
    }
    WavBuilder& fmt(int channels, int rate, int bits, int formatTag = 1, int blockAlign = -1) {
        if (blockAlign < 0) blockAlign = channels * bits / 8;
        std::vector<std::uint8_t> b;
        auto p16 = [&b](int v) {
            b.push_back(std::uint8_t(v & 0xff));
            b.push_back(std::uint8_t(v >> 8 & 0xff));
        };
        auto p32 = [&b](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
        };
        p16(formatTag);
        p16(channels);
        p32(static_cast<std::uint32_t>(rate));
        p32(static_cast<std::uint32_t>(rate * blockAlign));
        p16(blockAlign);
        p16(bits);
        return chunk("fmt ", b);
    }
    std::vector<std::uint8_t> bytes(const std::string& riff = "RIFF",
                                    const std::string& form = "WAVE") const {
        std::vector<std::uint8_t> out(riff.begin(), riff.end());
        const auto size = static_cast<std::uint32_t>(4 + chunks_.size());
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(size >> (8 * i)));
        out.insert(out.end(), form.begin(), form.end());
        out.insert(out.end(), chunks_.begin(), chunks_.end());
        return out;
    }

  private:
    void append(const std::string& tag) { chunks_.insert(chunks_.end(), tag.begin(), tag.end()); }
    void put32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) chunks_.push_back(std::uint8_t(v >> (8 * i)));
    }
    std::vector<std::uint8_t> chunks_;
};

// The mixing backend with a plain mutex for its lock, driven by the test in
// place of an output thread.
class ManualMixer : public MixingBackend {
  public:
    ManualMixer() : MixingBackend(44100) {}
    // Mixes `frames` output frames as the output thread would.
    std::vector<std::int16_t> pull(std::size_t frames) {
        std::vector<std::int16_t> out(2 * frames);
        std::lock_guard<std::mutex> held(mutex_);
        mix(out);
        return out;
    }

  protected:
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }

  private:
    std::mutex mutex_;
};

} // namespace audio::testing
