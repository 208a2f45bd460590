#pragma once
// The replay's byte coding: unsigned numbers as varints (seven bits a byte,
// low first, the top bit saying more follows), signed ones zigzagged first
// so that small magnitudes of either sign take one byte, and fixed-width
// little-endian numbers where a field is read before anything else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace replay {

constexpr std::uint64_t zigzag(std::int64_t v) {
    return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63);
}
constexpr std::int64_t unzigzag(std::uint64_t u) {
    return std::int64_t(u >> 1) ^ -std::int64_t(u & 1);
}

// Appends to a string. The recording's own buffer is reserved beforehand, so
// what it appends while a game runs never allocates (see EventLog).
struct ByteWriter {
    std::string& out;
    void byte(std::uint8_t b) { out.push_back(char(b)); }
    void varint(std::uint64_t v);
    void signedVarint(std::int64_t v) { varint(zigzag(v)); }
    void fixed(std::uint64_t v, int bytes);
    void bytes(std::string_view b) { out.append(b); }
};

// The most bytes a varint of 64 bits takes.
inline constexpr std::size_t kMaxVarintBytes = 10;

// Reads a span of bytes and trusts none of them: every read is checked
// against what is left, and the first failure is kept (ok() turns false,
// and every later read gives 0).
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    std::size_t position() const { return pos_; }
    std::size_t left() const { return bytes_.size() - pos_; }

    std::uint8_t byte();
    std::uint64_t varint();
    std::int64_t signedVarint() { return unzigzag(varint()); }
    // A varint that must lie within lo .. hi.
    std::int64_t number(std::int64_t lo, std::int64_t hi);
    std::uint64_t fixed(int bytes);
    // n bytes, n checked against what is left.
    std::string_view bytes(std::size_t n);
    void fail() { ok_ = false; }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// CRC-32 (the one of zip and PNG) of bytes.
std::uint32_t crc32(std::string_view bytes);

} // namespace replay
