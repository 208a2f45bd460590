/*
 * Writes a Replay as one block of bytes and reads it back. encode packs the start and the stream
 * together as one body, puts a head of fixed-width fields before it and a check sum after it.
 * decode takes the fields in the same order and widths, and returns at the first check that fails
 * with a line saying why; the body is unpacked only once the head, the sizes and the sum agree.
 * readReplayFile puts a bounded read of the file in front of decode.
 */
#include "game/replay/ReplayFile.h"

#include "game/replay/Bytes.h"
#include "game/replay/Packing.h"
#include "game/replay/RuleState.h"
#include "game/replay/RulesVersion.h"
#include "engine/platform/Files.h"

#include <string>

namespace replay {

namespace {

std::string sizes(std::size_t have, std::size_t want) {
    return std::to_string(have) + " of its " + std::to_string(want) + " bytes";
}

} // namespace

const char* endName(End e) {
    switch (e) {
    case End::GameOver:
        return "game over";
    case End::NameEntered:
        return "name entered";
    case End::Quit:
        return "quit";
    case End::NewGame:
        return "left for a new game";
    case End::Cut:
        return "cut short";
    }
    return "unknown";
}

// Checks no limits itself: the caller keeps the version, the name, the start and the stream within
// what decode accepts, or the result cannot be read back.
std::string encode(const Replay& r) {
    std::string body = r.start;
    body += r.stream;
    // Packed as one, so that copies in the stream can reach back into the start.
    const std::string packed = pack(body);
    std::string out;
    ByteWriter w{out};
    // From here to the packed size the fields add up to kHeadBytes, 52. decode cuts the rest out
    // by that constant, so a new field changes it too.
    w.bytes(kMagic);
    w.fixed(kFormatVersion, 2);
    w.fixed(r.rulesVersion, 2);
    w.fixed(PictureIndex::listDigest(), 4);
    w.byte(std::uint8_t(r.end));
    w.byte(std::uint8_t(r.programVersion.size()));
    w.fixed(r.name.size(), 2);
    w.fixed(r.events, 4);
    w.fixed(r.digest, 8);
    // Through 32 unsigned bits, so a negative score is not widened to 64; decode casts back the
    // same way.
    w.fixed(std::uint32_t(r.score), 4);
    w.fixed(std::uint32_t(r.level), 4);
    w.fixed(r.start.size(), 4);
    w.fixed(r.stream.size(), 4);
    w.fixed(packed.size(), 4);
    w.bytes(r.programVersion);
    w.bytes(r.name);
    w.bytes(packed);
    // The sum is computed before fixed() appends it, so it covers everything but itself.
    w.fixed(crc32(out), 4);
    return out;
}

Decoded decode(std::string_view bytes) {
    Decoded d;
    // Returns a copy of d as filled so far, so a caller must look at error before using the
    // replay.
    auto bad = [&](std::string why) {
        d.error = std::move(why);
        return d;
    };
    if (bytes.empty()) return bad("empty: there is no replay in it");
    // A beginning of the magic, such as its first four bytes, counts as a replay cut short and not
    // as some other file.
    if (bytes.size() < kMagic.size() && kMagic.substr(0, bytes.size()) == bytes)
        return bad("cut short: " + std::to_string(bytes.size()) + " bytes, fewer than its head's " +
                   std::to_string(kHeadBytes + 4));
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic)
        return bad("not a replay: it does not begin as one");
    if (bytes.size() > kMaxFileBytes)
        return bad("too large for a replay: " + std::to_string(bytes.size()) + " bytes, at most " +
                   std::to_string(kMaxFileBytes));
    // At least 56 bytes from here on, so the fixed reads below cannot run out and ok() need not be
    // asked.
    if (bytes.size() < kHeadBytes + 4)
        return bad("cut short: " + std::to_string(bytes.size()) + " bytes, fewer than its head's " +
                   std::to_string(kHeadBytes + 4));
    ByteReader r(bytes.substr(kMagic.size()));
    const unsigned format = unsigned(r.fixed(2));
    const unsigned rules = unsigned(r.fixed(2));
    const std::uint32_t pictures = std::uint32_t(r.fixed(4));
    const std::uint8_t end = r.byte();
    const std::size_t programBytes = r.byte();
    const std::size_t nameBytes = std::size_t(r.fixed(2));
    Replay& p = d.replay;
    p.events = std::uint32_t(r.fixed(4));
    p.digest = r.fixed(8);
    p.score = std::int32_t(std::uint32_t(r.fixed(4)));
    p.level = std::int32_t(std::uint32_t(r.fixed(4)));
    const std::size_t startBytes = std::size_t(r.fixed(4));
    const std::size_t streamBytes = std::size_t(r.fixed(4));
    const std::size_t packedBytes = std::size_t(r.fixed(4));
    // The format comes first, since the other fields mean what they say only under a known one.
    // The versions also come before the sum, so a replay from another program is named as that.
    if (format != kFormatVersion)
        return bad("a replay of format " + std::to_string(format) + ", which this program (format " +
                   std::to_string(kFormatVersion) + ") cannot read");
    if (rules != kRulesVersion)
        return bad("recorded under the rules of version " + std::to_string(rules) +
                   "; this program plays version " + std::to_string(kRulesVersion));
    if (pictures != PictureIndex::listDigest())
        return bad("recorded by a program with other pictures than this one's");
    // The sizes, before a byte of what they measure is looked at.
    if (programBytes > kMaxProgramVersionBytes || nameBytes > kMaxNameBytes ||
        startBytes > kMaxStartBytes || streamBytes > kMaxStreamBytes || packedBytes > kMaxFileBytes)
        return bad("corrupt: its head gives sizes beyond any replay's");
    // The limits just checked keep this sum small. With a version of 5 bytes, no name and 100
    // packed bytes it is 52 + 5 + 0 + 100 + 4 = 161, and the file must have exactly that many.
    const std::size_t whole = kHeadBytes + programBytes + nameBytes + packedBytes + 4;
    if (bytes.size() < whole) return bad("cut short: " + sizes(bytes.size(), whole) + " are there");
    if (bytes.size() > whole)
        return bad("corrupt: " + std::to_string(bytes.size() - whole) +
                   " bytes more than its head gives");
    const std::uint32_t sum =
        std::uint32_t(ByteReader(bytes.substr(whole - 4)).fixed(4));
    if (crc32(bytes.substr(0, whole - 4)) != sum)
        return bad("damaged: its bytes do not match their check sum");
    // Checked before the cast below, so that p.end holds only a named value.
    if (end < std::uint8_t(End::GameOver) || end > std::uint8_t(End::Cut))
        return bad("corrupt: it ends in a way no game ends");
    p.rulesVersion = rules;
    p.end = End(end);
    p.programVersion.assign(bytes.substr(kHeadBytes, programBytes));
    p.name.assign(bytes.substr(kHeadBytes + programBytes, nameBytes));
    // unpack reserves the size it is given, which the limits hold to 4.25 MiB. It succeeds only
    // with exactly that many bytes, so the split into start and stream below always comes out
    // whole.
    const std::optional<std::string> body =
        unpack(bytes.substr(kHeadBytes + programBytes + nameBytes, packedBytes),
               startBytes + streamBytes);
    if (!body) return bad("corrupt: its packed events do not unpack to the sizes its head gives");
    p.start = body->substr(0, startBytes);
    p.stream = body->substr(startBytes);
    return d;
}

// Failures of the read come back like those of decode: an empty replay and a line in error.
Decoded readReplayFile(const std::filesystem::path& file) {
    const platform::BoundedRead read = platform::readBounded(file, kMaxFileBytes);
    switch (read.outcome) {
    case platform::BoundedRead::Read:
        return decode(read.bytes);
    case platform::BoundedRead::Missing:
        return {{}, "no such file"};
    case platform::BoundedRead::NotAFile:
        return {{}, "not a file"};
    case platform::BoundedRead::TooLong:
        return {{}, "too large for a replay: more than " + std::to_string(kMaxFileBytes) + " bytes"};
    // Leaves the switch for the last return, the one case where the system's own message is added.
    case platform::BoundedRead::Failed:
        break;
    }
    return {{}, "cannot be read: " + read.error.message()};
}

} // namespace replay
