#pragma once
// The shape of uncompressed sample data: 8-bit unsigned or 16-bit signed
// little-endian, mono or stereo.

namespace audio {

struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    // The only shapes the mixer plays.
    bool supported() const {
        return sampleRate > 0 && sampleRate <= 384000 && (channels == 1 || channels == 2) &&
               (bitsPerSample == 8 || bitsPerSample == 16);
    }
    bool operator==(const PcmFormat&) const = default;
};

} // namespace audio
