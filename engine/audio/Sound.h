#pragma once
// One sound of the bank: a name, its sample data in its own format, and the
// volume and pan it is played at.
#include "engine/audio/PcmFormat.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace audio {

// Sample bytes in the sound's own format: owned, or read in place from
// bytes that live as long as the program (the sounds built into it), so
// the three-minute music is not held twice.
class SampleBytes {
  public:
    explicit SampleBytes(std::vector<std::uint8_t> owned)
        : owned_(std::move(owned)), bytes_(owned_.data()), size_(owned_.size()) {}
    static std::shared_ptr<const SampleBytes> inPlace(std::span<const std::uint8_t> lasting) {
        return std::shared_ptr<const SampleBytes>(new SampleBytes(lasting));
    }
    // Samples that come after start-up (the page's music, a file of its own
    // so the first frame need not wait for it): size bytes of silence until
    // arrive() puts the real ones in the same place. A voice that plays them
    // meanwhile moves on with the clock, so the music joins where it stands.
    static std::shared_ptr<SampleBytes> awaited(std::size_t size, std::uint8_t silence,
                                                std::uint32_t crc);
    // Takes the samples if they are the awaited ones: the same length and
    // CRC-32. Returns false, and keeps the silence, where they are not.
    bool arrive(std::span<const std::uint8_t> samples);
    // Still silence, waiting for arrive().
    bool awaiting() const { return awaiting_; }
    std::uint32_t awaitedCrc() const { return crc_; }
    const std::uint8_t* data() const { return bytes_; }
    std::size_t size() const { return size_; }
    // Read in place from bytes that live as long as the program.
    bool lasting() const { return owned_.empty() && size_ > 0; }
    friend bool operator==(const SampleBytes& a, const std::vector<std::uint8_t>& b) {
        return a.size_ == b.size() && std::equal(b.begin(), b.end(), a.bytes_);
    }

  private:
    explicit SampleBytes(std::span<const std::uint8_t> lasting)
        : bytes_(lasting.data()), size_(lasting.size()) {}
    std::vector<std::uint8_t> owned_;
    const std::uint8_t* bytes_;
    std::size_t size_;
    bool awaiting_ = false;
    std::uint32_t crc_ = 0;
};

// The CRC-32 of zlib and PNG, which the build writes beside awaited samples.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

using SampleData = std::shared_ptr<const SampleBytes>;

struct Sound {
    static constexpr std::size_t kMaxNameLength = 11;

    std::string name;
    PcmFormat format;
    // Hundredths of a decibel: 0 is full volume, negative attenuates.
    int volume = 0;
    // Hundredths of a decibel: 0 is the centre, negative attenuates the right
    // side (the sound moves left), positive the left side.
    int pan = 0;
    // Shared with every playable buffer made from it, so a buffer keeps its
    // samples alive on its own.
    SampleData data;

    // Whole frames in the data; a trailing partial frame is not played.
    std::int64_t frames() const;
};

} // namespace audio
