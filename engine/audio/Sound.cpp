/*
 * Provides the CRC-32 and the sample buffer that can be filled late: awaited() makes silence of
 * the final size, and arrive() copies the real bytes over it once length and checksum match.
 */
#include "engine/audio/Sound.h"

#include <array>
#include <cstring>

namespace audio {

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    // Computed at compile time: entry n is what eight single-bit steps make of byte n, so the loop
    // below takes a whole byte at a time.
    static constexpr std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    // For empty input the two inversions cancel and the result is 0.
    return c ^ 0xFFFFFFFFu;
}

std::shared_ptr<SampleBytes> SampleBytes::awaited(std::size_t size, std::uint8_t silence,
                                                  std::uint32_t crc) {
    auto bytes = std::make_shared<SampleBytes>(std::vector<std::uint8_t>(size, silence));
    bytes->awaiting_ = true;
    bytes->crc_ = crc;
    return bytes;
}

bool SampleBytes::arrive(std::span<const std::uint8_t> samples) {
    // A second arrival is refused too, as awaiting_ is false by then.
    if (!awaiting_ || samples.size() != size_ || crc32(samples) != crc_) return false;
    // In the same place: every voice reading these bytes hears them at once.
    std::memcpy(owned_.data(), samples.data(), size_);
    awaiting_ = false;
    return true;
}

std::int64_t Sound::frames() const {
    const int frameBytes = format.bytesPerFrame();
    // A default format has 0 bytes per frame, which must not reach the division.
    if (!data || frameBytes <= 0) return 0;
    return static_cast<std::int64_t>(data->size()) / frameBytes;
}

} // namespace audio
