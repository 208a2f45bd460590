// Letting go of read-only pages on Windows: the bytes read the same after,
// for ranges of whole pages, of part of one, and of none.
#include "engine/platform/Memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

constexpr std::size_t kBytes = 5 * 4096 + 123;

constexpr std::array<std::uint8_t, kBytes> pattern() {
    std::array<std::uint8_t, kBytes> bytes{};
    for (std::size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    return bytes;
}

// In the program's read-only data, as the embedded sounds are.
constexpr std::array<std::uint8_t, kBytes> kSamples = pattern();

TEST(WinLetGoOfPages, TheBytesReadTheSameAfter) {
    const std::array<std::uint8_t, kBytes> expected = pattern();
    const struct {
        std::size_t from, size;
    } ranges[] = {{0, kBytes}, {1, 4096}, {100, 10}, {0, 0}, {4096, 2 * 4096}};
    for (const auto& r : ranges) {
        platform::letGoOfPages(kSamples.data() + r.from, r.size);
        EXPECT_EQ(kSamples, expected) << r.from << "+" << r.size;
    }
}

} // namespace
