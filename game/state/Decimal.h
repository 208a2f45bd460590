#pragma once
#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string_view>

namespace world {

// A number in decimal digits, in a small buffer of its own so that the
// tick's labels need no allocation. Every 64-bit value fits, its sign
// included, and a copy carries its own digits.
class Decimal {
  public:
    explicit Decimal(std::int64_t v) {
        const auto r = std::to_chars(buf_, buf_ + sizeof buf_, v);
        len_ = std::uint8_t(r.ptr - buf_);
    }
    // An unsigned 64-bit value would turn into a negative one on its way in.
    template <std::unsigned_integral T>
    requires(sizeof(T) >= sizeof(std::int64_t)) explicit Decimal(T) = delete;

    std::string_view text() const { return {buf_, len_}; }

  private:
    // "-9223372036854775808": the sign and nineteen digits.
    static constexpr std::size_t kMaxChars = std::numeric_limits<std::int64_t>::digits10 + 2;
    char buf_[kMaxChars];
    std::uint8_t len_;
};

} // namespace world
