/*
 * Walks the chunks of a WAV file and builds a Sound from them. parseWav() does the walk for both
 * entry points and hands back a pointer into the caller's bytes. decodeWav() then copies the
 * samples or refers to them in place, while decodeWavHead() has just their length and CRC and sets
 * up silence to be filled later. The name is moved into the Sound after parsing, because the error
 * messages need it until then.
 */
#include "engine/audio/Wav.h"

#include <cstring>
#include <optional>
#include <stdexcept>

namespace audio {
namespace {

// Puts the little-endian bytes together one by one, so neither the alignment of p nor the
// machine's byte order matters. Each byte is made unsigned 32-bit before its shift, as a top byte
// of 0x80 or more would not fit an int.
std::uint32_t read32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

int read16(const std::uint8_t* p) {
    return p[0] | p[1] << 8;
}

bool tagIs(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

std::string tagText(const std::uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(p[i]);
        // Whatever bytes a broken file holds, the error message stays printable ASCII.
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

} // namespace

namespace {

// data points into the bytes given to parseWav() and is good for as long as they are. For a head,
// dataSize counts samples that do not follow, so data must not be read there.
struct Parsed {
    PcmFormat format;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::optional<std::uint32_t> crc;
};

// A head is a WAV file cut off where its samples start: the data chunk
// says how long they are, and a "vcrc" chunk before it holds their CRC-32.
Parsed parseWav(const std::string& name, std::span<const std::uint8_t> wavBytes, bool head) {
    auto fail = [&name](const std::string& why) {
        return std::runtime_error("sound \"" + name + "\": " + why);
    };
    if (wavBytes.size() < 12) throw fail("not a WAV file: too short for a RIFF header");
    const std::uint8_t* base = wavBytes.data();
    if (!tagIs(base, "RIFF"))
        throw fail("not a WAV file: starts with \"" + tagText(base) + "\", not \"RIFF\"");
    if (!tagIs(base + 8, "WAVE"))
        throw fail("not a WAV file: RIFF form \"" + tagText(base + 8) + "\", not \"WAVE\"");

    // Some writers leave the RIFF size too large or unset; the file's own end
    // is the hard limit.
    const std::size_t riffEnd = std::size_t(8) + read32(base + 4);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of headers and 1000 of samples are
    // stated as 1036 and end at 1044. Bytes past that end are ignored.
    const std::size_t end = riffEnd < wavBytes.size() ? riffEnd : wavBytes.size();

    std::optional<PcmFormat> format;
    std::optional<std::uint32_t> crc;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    while (at + 8 <= end) {
        const std::uint8_t* chunk = base + at;
        const std::size_t size = read32(chunk + 4);
        const std::size_t body = at + 8;
        // A head's data chunk ends the walk before the size check below, which it would fail for
        // want of its samples. The format and "vcrc" chunks must therefore come before it.
        if (head && tagIs(chunk, "data")) {
            data = base + body;
            dataSize = size;
            break;
        }
        // The loop condition keeps body at or below end, so the subtraction cannot wrap. Adding
        // size to body instead could overflow where size_t has 32 bits.
        if (size > end - body)
            throw fail("truncated WAV file: the \"" + tagText(chunk) + "\" chunk claims " +
                       std::to_string(size) + " bytes, " + std::to_string(end - body) + " remain");
        if (tagIs(chunk, "fmt ")) {
            // The last field read is the two bytes at offset 14, so 16 bytes are enough; further
            // ones in a longer chunk are ignored.
            if (size < 16)
                throw fail("bad WAV file: the format chunk is only " + std::to_string(size) +
                           " bytes");
            const std::uint8_t* f = base + body;
            const int tag = read16(f);
            if (tag != 1)
                throw fail("unsupported WAV file: format tag " + std::to_string(tag) +
                           " is not PCM");
            PcmFormat pcm{static_cast<int>(read32(f + 4)), read16(f + 2), read16(f + 14)};
            if (!pcm.supported())
                throw fail("unsupported WAV format: " + std::to_string(pcm.sampleRate) + " Hz, " +
                           std::to_string(pcm.channels) + " channels, " +
                           std::to_string(pcm.bitsPerSample) + " bits");
            const int blockAlign = read16(f + 12);
            // A frame is one sample for each channel, 4 bytes in 16-bit stereo. Any other block
            // align would contradict the format's own fields.
            if (blockAlign != pcm.bytesPerFrame())
                throw fail("bad WAV file: block align " + std::to_string(blockAlign) + " for " +
                           std::to_string(pcm.bytesPerFrame()) + "-byte frames");
            format = pcm;
        } else if (tagIs(chunk, "vcrc") && size == 4) {
            crc = read32(base + body);
        } else if (tagIs(chunk, "data") && !data) {
            // The first data chunk counts, whereas a later format or "vcrc" chunk replaces an
            // earlier one.
            data = base + body;
            dataSize = size;
        }
        // Chunks start on even offsets: an odd-sized chunk is followed by a pad byte.
        at = body + size + (size & 1);
    }
    if (!format) throw fail("bad WAV file: no format chunk");
    if (!data) throw fail("bad WAV file: no data chunk");
    if (head && !crc) throw fail("bad WAV head: no \"vcrc\" chunk");
    return {*format, data, dataSize, crc};
}

Sound made(std::string name, PcmFormat format, int volume, int pan) {
    Sound sound;
    sound.name = std::move(name);
    sound.format = format;
    sound.volume = volume;
    sound.pan = pan;
    return sound;
}

} // namespace

Sound decodeWav(std::string name, std::span<const std::uint8_t> wavBytes, int volume, int pan,
                Samples samples) {
    const Parsed p = parseWav(name, wavBytes, false);
    Sound sound = made(std::move(name), p.format, volume, pan);
    sound.data = samples == Samples::Copied
                     ? std::make_shared<const SampleBytes>(
                           std::vector<std::uint8_t>(p.data, p.data + p.dataSize))
                     : SampleBytes::inPlace({p.data, p.dataSize});
    return sound;
}

AwaitedSound decodeWavHead(std::string name, std::span<const std::uint8_t> headBytes, int volume,
                           int pan) {
    // With head set, parseWav() throws when there is no CRC, so p.crc holds a value below.
    const Parsed p = parseWav(name, headBytes, true);
    // Silence: the middle of 8-bit samples, zero of 16-bit ones.
    auto samples =
        SampleBytes::awaited(p.dataSize, p.format.bitsPerSample == 8 ? 0x80 : 0x00, *p.crc);
    Sound sound = made(std::move(name), p.format, volume, pan);
    // The sound and the caller share one sample object, so what arrives through the returned
    // pointer is what the sound plays.
    sound.data = samples;
    return {std::move(sound), std::move(samples)};
}

} // namespace audio
