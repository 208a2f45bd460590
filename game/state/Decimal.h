#pragma once
#include <charconv>
#include <cstdint>
#include <string_view>

namespace world {

// A number in decimal digits, written into a small buffer of the caller's
// so that the tick's labels need no allocation.
struct Decimal {
    char buf[16];
    std::string_view text;
    explicit Decimal(std::int64_t v) {
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        text = std::string_view(buf, std::size_t(r.ptr - buf));
    }
};

} // namespace world
