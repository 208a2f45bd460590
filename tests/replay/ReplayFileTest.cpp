// The replay's file: what it writes reads back whole; a file that is cut
// short, damaged, too large, of another format or other rules, or made up
// to look like one, gets one line saying so and nothing else.
#include "game/replay/Bytes.h"
#include "game/replay/Packing.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/RuleState.h"
#include "game/replay/RulesVersion.h"
#include "tests/support/FreshFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// A replay for the file format alone: its start and stream come from no game, so it can be encoded
// and decoded but not played. Its rules version must be the current one, or decode would refuse
// it.
replay::Replay sample() {
    replay::Replay r;
    r.rulesVersion = replay::kRulesVersion;
    r.programVersion = "1.0";
    r.end = replay::End::NameEntered;
    // All eight bytes differ, so a swapped or dropped byte shows.
    r.digest = 0x0123456789abcdefull;
    r.score = 12345;
    // Negative, to show that the sign survives the file.
    r.level = -3;
    r.name = "Åsa";
    r.events = 4;
    // 305 bytes, nearly all of them alike, which gives the packing a long run to work on.
    r.start = std::string(300, '\x07') + "start";
    // The length is given because the text begins with a zero byte; without it the string would be
    // empty.
    r.stream = std::string("\x00\x04\x00\x04", 4);
    return r;
}

// The bytes with the check sum made good again, as a forger would.
std::string resummed(std::string bytes) {
    // The sum is the last four bytes and covers everything before it. The input must have at least
    // four bytes, or the size would wrap around.
    bytes.resize(bytes.size() - 4);
    replay::ByteWriter{bytes}.fixed(replay::crc32(bytes), 4);
    return bytes;
}

// Overwrites width bytes from at, lowest byte first, and makes the sum good again. For example,
// 12345 is 0x3039, so in four bytes it becomes 39 30 00 00. The length stays the same, and at +
// width must stay within the bytes.
std::string patched(std::string bytes, std::size_t at, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) bytes[at + std::size_t(i)] = char(std::uint8_t(v >> (8 * i)));
    return resummed(bytes);
}

TEST(ReplayFile, WhatIsWrittenReadsBackWhole) {
    const replay::Replay r = sample();
    const replay::Decoded d = replay::decode(replay::encode(r));
    // Fatal, since the fields below mean nothing if decoding failed.
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.replay.rulesVersion, r.rulesVersion);
    EXPECT_EQ(d.replay.programVersion, r.programVersion);
    EXPECT_EQ(d.replay.end, r.end);
    EXPECT_EQ(d.replay.digest, r.digest);
    EXPECT_EQ(d.replay.score, r.score);
    EXPECT_EQ(d.replay.level, r.level);
    EXPECT_EQ(d.replay.name, r.name);
    EXPECT_EQ(d.replay.events, r.events);
    EXPECT_EQ(d.replay.start, r.start);
    EXPECT_EQ(d.replay.stream, r.stream);
}

TEST(ReplayFile, EachFaultGetsItsOwnLine) {
    const std::string good = replay::encode(sample());
    struct Case {
        const char* name;
        std::string bytes;
        std::string error; // the line's start
    };
    std::string flipped = good;
    // Past the 56 bytes of the head, and not summed again. A CRC-32 catches any single flipped
    // bit.
    flipped[60] ^= 0x10;
    // The patched cases carry a good sum, or they would all be reported as damaged before their
    // own fault was seen. Files of the wrong length are told by their size, not by their sum. In
    // the last case the head claims a stream of 5 bytes while the packed one still gives 4.
    const Case cases[] = {
        {"empty", "", "empty: there is no replay in it"},
        {"the magic's start", "V4RE", "cut short: 4 bytes, fewer than its head's 56"},
        {"no magic", "GIF89a" + std::string(100, '\0'), "not a replay: it does not begin as one"},
        {"the head cut", good.substr(0, 40), "cut short: 40 bytes, fewer than its head's 56"},
        {"the body cut", good.substr(0, good.size() - 10),
         "cut short: " + std::to_string(good.size() - 10) + " of its " +
             std::to_string(good.size()) + " bytes are there"},
        {"bytes after it", good + "xyz", "corrupt: 3 bytes more than its head gives"},
        {"a byte flipped", flipped, "damaged: its bytes do not match their check sum"},
        {"too large", "V4REPLAY" + std::string(replay::kMaxFileBytes, '\0'),
         "too large for a replay: " + std::to_string(replay::kMaxFileBytes + 8) + " bytes"},
        {"another format", patched(good, 8, 2, 2),
         "a replay of format 2, which this program (format 1) cannot read"},
        {"other rules", patched(good, 10, replay::kRulesVersion + 1, 2),
         "recorded under the rules of version " + std::to_string(replay::kRulesVersion + 1) +
             "; this program plays version " + std::to_string(replay::kRulesVersion)},
        {"other pictures", patched(good, 12, 12345, 4),
         "recorded by a program with other pictures than this one's"},
        {"an ending no game has", patched(good, 16, 9, 1), "corrupt: it ends in a way no game ends"},
        {"a huge start", patched(good, 40, 0xFFFFFFF0u, 4),
         "corrupt: its head gives sizes beyond any replay's"},
        {"a huge name", patched(good, 18, 60000, 2),
         "corrupt: its head gives sizes beyond any replay's"},
        {"a stream longer than its tokens make", patched(good, 44, 5, 4),
         "corrupt: its packed events do not unpack to the sizes its head gives"},
    };
    for (const Case& c : cases) {
        const replay::Decoded d = replay::decode(c.bytes);
        // Only the start is compared, so a line may go on to say more.
        EXPECT_EQ(d.error.substr(0, c.error.size()), c.error) << c.name;
        EXPECT_EQ(d.error.find('\n'), std::string::npos) << c.name;
    }
}

TEST(ReplayFile, AFileIsReadNoFurtherThanAReplaysLimit) {
    const std::filesystem::path dir = testing_support::makeFreshFolder("vindle-replay-file-");
    const std::filesystem::path good = dir / "good.vrp", big = dir / "big.vrp";
    std::ofstream(good, std::ios::binary) << replay::encode(sample());
    {
        // Seeking to twice the limit and writing one byte makes a file far too large without
        // writing what lies between. The block closes it before it is read.
        std::ofstream out(big, std::ios::binary);
        out << "V4REPLAY";
        out.seekp(std::streamoff(replay::kMaxFileBytes) * 2);
        out << 'x';
    }
    EXPECT_EQ(replay::readReplayFile(good).error, "");
    EXPECT_EQ(replay::readReplayFile(good).replay.name, "Åsa");
    // Says "more than", where decode gives the exact size: decode has all the bytes in hand, while
    // the reader stops at the limit.
    EXPECT_EQ(replay::readReplayFile(big).error,
              "too large for a replay: more than " + std::to_string(replay::kMaxFileBytes) +
                  " bytes");
    EXPECT_EQ(replay::readReplayFile(dir / "none.vrp").error, "no such file");
    // A folder exists but is no file, so it gets a different line from a missing path.
    EXPECT_EQ(replay::readReplayFile(dir).error, "not a file");
    std::filesystem::remove_all(dir);
}

} // namespace
