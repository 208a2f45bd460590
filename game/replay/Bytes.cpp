/*
 * Integers are packed low-order bits first and read back the same way, beside a CRC-32 checksum. A
 * short or invalid read clears ok_, after which reads return zero, an empty view or a fallback, so
 * one check can cover a run of reads.
 */
#include "game/replay/Bytes.h"

namespace replay {

void ByteWriter::varint(std::uint64_t v) {
    // Seven bits per byte, the top bit meaning more follow: 300 becomes 0xAC, 0x02.
    while (v >= 0x80) {
        out.push_back(char(std::uint8_t(v) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

void ByteWriter::fixed(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char(std::uint8_t(v >> (8 * i))));
}

std::uint8_t ByteReader::byte() {
    if (!ok_ || pos_ >= bytes_.size()) {
        ok_ = false;
        return 0;
    }
    return std::uint8_t(bytes_[pos_++]);
}

std::uint64_t ByteReader::varint() {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < kMaxVarintBytes; ++i) {
        const std::uint8_t b = byte();
        if (!ok_) return 0;
        // The tenth byte holds the top bit alone.
        if (i == kMaxVarintBytes - 1 && b > 1) break;
        v |= std::uint64_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return v;
    }
    ok_ = false;
    return 0;
}

std::int64_t ByteReader::number(std::int64_t lo, std::int64_t hi) {
    const std::int64_t v = signedVarint();
    if (!ok_ || v < lo || v > hi) {
        ok_ = false;
        // The fallback stays in range: 0 for -5 to 5, but 1 for 1 to 10.
        return lo < 0 && hi > 0 ? 0 : lo;
    }
    return v;
}

std::uint64_t ByteReader::fixed(int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t(byte()) << (8 * i);
    return ok_ ? v : 0;
}

std::string_view ByteReader::bytes(std::size_t n) {
    if (!ok_ || n > left()) {
        ok_ = false;
        return {};
    }
    const std::string_view b = bytes_.substr(pos_, n);
    pos_ += n;
    return b;
}

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes) {
        c ^= std::uint8_t(b);
        // The subtraction yields an all-ones mask when the low bit is set, otherwise zero,
        // applying the polynomial without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

} // namespace replay
