// The replay's bytes: varints and zigzag, the packing of a stream and its
// refusal of tokens that do not make the bytes they claim, CRC-32.
#include "game/replay/Bytes.h"
#include "game/replay/Packing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using replay::ByteReader;
using replay::ByteWriter;

TEST(Coding, VarintsTakeTheBytesTheirSizeNeedsAndReadBack) {
    struct Case {
        std::uint64_t v;
        std::size_t bytes;
    };
    // A varint byte carries seven bits of the number, so sizes change at powers of 128: 127 fits
    // one byte, 128 needs two, 16384 needs three. 1 << 32 has 33 bits and takes five bytes; all 64
    // bits take ten, as nine hold only 63.
    const Case cases[] = {{0, 1},         {1, 1},          {127, 1},
                          {128, 2},       {16383, 2},      {16384, 3},
                          {1ull << 32, 5}, {~0ull, 10}};
    for (const Case& c : cases) {
        std::string out;
        ByteWriter{out}.varint(c.v);
        EXPECT_EQ(out.size(), c.bytes) << c.v;
        ByteReader r(out);
        EXPECT_EQ(r.varint(), c.v);
        EXPECT_TRUE(r.ok() && r.atEnd());
    }
}

TEST(Coding, SignedNumbersOfSmallSizeTakeOneByteEitherWay) {
    // Zigzag interleaves the signs, 0, -1, 1, -2 becoming 0, 1, 2, 3. So 63 becomes 126 and -64
    // becomes 127, the last value that fits one byte.
    for (std::int64_t v : {std::int64_t(0), std::int64_t(1), std::int64_t(-1), std::int64_t(63), std::int64_t(-64)}) {
        std::string out;
        ByteWriter{out}.signedVarint(v);
        EXPECT_EQ(out.size(), 1u) << v;
        EXPECT_EQ(ByteReader(out).signedVarint(), v);
    }
    for (std::int64_t v : {std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max(), std::int64_t(-1000000)}) {
        std::string out;
        ByteWriter{out}.signedVarint(v);
        EXPECT_EQ(ByteReader(out).signedVarint(), v);
    }
}

TEST(Coding, AReaderRefusesWhatIsNotThereAndStaysRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(ByteReader&)> read;
    };
    // Nine varint bytes hold 63 bits, which leaves the tenth room for a single bit; a tenth byte
    // of 2 would need a 65th. The literal "\x05" "abc" is split because a hex escape would
    // otherwise take the letters as further digits; it asks for five bytes where three are left.
    const Case cases[] = {
        {"a varint cut short", "\x80\x80", [](ByteReader& r) { r.varint(); }},
        {"a varint of eleven bytes", std::string(10, '\xff') + '\x01',
         [](ByteReader& r) { r.varint(); }},
        {"a tenth byte beyond 64 bits", std::string(9, '\xff') + '\x02',
         [](ByteReader& r) { r.varint(); }},
        {"more bytes than are left", "\x05" "abc",
         [](ByteReader& r) { r.bytes(std::size_t(r.varint())); }},
        {"a number out of its range", "\x10", [](ByteReader& r) { r.number(-3, 3); }},
        {"a fixed number cut short", "\x01\x02", [](ByteReader& r) { r.fixed(4); }},
    };
    for (const Case& c : cases) {
        ByteReader r(c.bytes);
        c.read(r);
        EXPECT_FALSE(r.ok()) << c.name;
        // After a refusal a read gives 0 and the reader stays refused, so a caller may read
        // several fields and ask ok() once at the end.
        EXPECT_EQ(r.byte(), 0) << c.name;
        EXPECT_FALSE(r.ok()) << c.name;
    }
}

TEST(Coding, Crc32IsZipsAndPngs) {
    // The usual check value of CRC-32 for these nine digits.
    EXPECT_EQ(replay::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(replay::crc32(""), 0u);
}

std::string periodic(std::size_t n) {
    // Two timers of a tenth of a second and one of four tenths, a key now
    // and then: what a game's stream looks like.
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i) {
        s += '\0';
        s += '\4';
        if (i % 4 == 3) s += '\5';
        if (i % 97 == 0) s += "\x08\x25\x00";
    }
    // A turn of the loop adds at least two bytes and can pass n, so the end is cut to the exact
    // length.
    s.resize(n);
    return s;
}

TEST(Coding, PackingGivesBackEveryStreamAndShrinksARepeatingOne) {
    // The fixed seed makes the same noise in each run, so a failure can be repeated.
    std::mt19937 rnd(7);
    std::string noise(5000, '\0');
    for (char& c : noise) c = char(rnd());
    const std::vector<std::string> streams = {
        "", "a", "ab", "abc", std::string(100000, 'x'), periodic(60000), noise,
        noise.substr(0, 300) + noise.substr(0, 300) + "tail"};
    for (const std::string& s : streams) {
        const std::string packed = replay::pack(s);
        // unpack is told the size to expect, so the caller has to keep it beside the packed bytes.
        const std::optional<std::string> back = replay::unpack(packed, s.size());
        ASSERT_TRUE(back.has_value()) << s.size();
        EXPECT_EQ(*back, s);
    }
    EXPECT_LT(replay::pack(periodic(60000)).size(), 1000u);
    // Noise packs to about itself, never to much more.
    EXPECT_LT(replay::pack(noise).size(), noise.size() + noise.size() / 50 + 8);
}

TEST(Coding, UnpackingRefusesTokensThatDoNotMakeTheirBytes) {
    // The first two cases use these good bytes unchanged with a size one off from 2000, so only
    // the claimed size can cause the refusal.
    const std::string packed = replay::pack(periodic(2000));
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t size;
    };
    const Case cases[] = {
        {"a size larger than the tokens make", packed, 2001},
        {"a size smaller than the tokens make", packed, 1999},
        {"a token cut short", packed.substr(0, packed.size() - 1), 2000},
        {"bytes after the last token", packed + '\0' + 'x', 2000},
        {"a copy from before the start", std::string("\x01\x05", 2), 10},
        {"a copy with nothing before it", std::string("\x01\x00", 2), 3},
        {"a run longer than its bytes", std::string("\x08" "ab", 3), 5},
        {"a distance beyond 64 bits", "\x00" "a\x01" + std::string(10, '\xff'), 4},
    };
    for (const Case& c : cases) EXPECT_FALSE(replay::unpack(c.bytes, c.size)) << c.name;
}

} // namespace
