#pragma once
#include <cstdint>
#include <limits>

namespace world {

// a + b, stopped at the ends of a 32-bit field instead of wrapping: a long
// enough game must not turn its score (or its level) negative.
constexpr std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    const std::int64_t sum = std::int64_t(a) + b;
    return std::int32_t(sum < lo ? lo : sum > hi ? hi : sum);
}

} // namespace world
