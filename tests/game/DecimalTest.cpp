// The tick's numbers in decimal digits: every 64-bit value, and copies that
// carry their own digits.
#include "game/state/Decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

using world::Decimal;

// A value that cannot be shown as it is does not get in: an unsigned 64-bit
// one would arrive negative. Every narrower integer does.
static_assert(!std::is_constructible_v<Decimal, std::uint64_t>);
static_assert(std::is_constructible_v<Decimal, std::uint32_t>);
static_assert(std::is_constructible_v<Decimal, std::int32_t>);

TEST(Decimal, WritesEverySixtyFourBitValueInFull) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {2147483647, "2147483647"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::min() + 1, "-9223372036854775807"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decimal(c.value).text(), c.text) << c.text;
}

TEST(Decimal, ACopyKeepsItsDigitsWhenTheOriginalChangesAndEnds) {
    for (const std::int64_t v :
         {std::int64_t(2147483647), std::numeric_limits<std::int64_t>::min()}) {
        const std::string digits = std::to_string(v);
        std::optional<Decimal> original(std::in_place, v);
        const Decimal copied = *original;
        Decimal assigned(1);
        assigned = *original;
        *original = Decimal(42);
        EXPECT_EQ(original->text(), "42");
        original.reset();
        EXPECT_EQ(copied.text(), digits);
        EXPECT_EQ(assigned.text(), digits);
    }
}
