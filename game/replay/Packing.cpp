#include "game/replay/Packing.h"

#include "game/replay/Bytes.h"

#include <cstdint>
#include <vector>

namespace replay {

namespace {

// A copy is worth its token from three bytes on.
constexpr std::size_t kMinCopy = 3;
// How far back a copy may reach, and how many earlier places with the same
// first bytes are tried: enough for the timers' patterns, quick on an hour.
constexpr std::size_t kWindow = 1 << 16;
constexpr int kTries = 48;
constexpr int kHashBits = 14;

std::uint32_t hashAt(std::string_view s, std::size_t i) {
    const std::uint32_t v = std::uint32_t(std::uint8_t(s[i])) |
                            std::uint32_t(std::uint8_t(s[i + 1])) << 8 |
                            std::uint32_t(std::uint8_t(s[i + 2])) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
}

void literals(ByteWriter& w, std::string_view raw, std::size_t from, std::size_t to) {
    if (from == to) return;
    w.varint(std::uint64_t(to - from - 1) << 1);
    w.bytes(raw.substr(from, to - from));
}

} // namespace

std::string pack(std::string_view raw) {
    std::string out;
    ByteWriter w{out};
    std::vector<std::int64_t> head(std::size_t(1) << kHashBits, -1);
    std::vector<std::int64_t> earlier(raw.size(), -1);
    auto remember = [&](std::size_t i) {
        if (i + kMinCopy > raw.size()) return;
        const std::uint32_t h = hashAt(raw, i);
        earlier[i] = head[h];
        head[h] = std::int64_t(i);
    };
    std::size_t pending = 0; // the start of the literal run not yet written
    std::size_t i = 0;
    while (i < raw.size()) {
        std::size_t best = 0, bestDistance = 0;
        if (i + kMinCopy <= raw.size()) {
            std::int64_t c = head[hashAt(raw, i)];
            for (int tries = 0; c >= 0 && tries < kTries; ++tries, c = earlier[std::size_t(c)]) {
                const std::size_t from = std::size_t(c);
                if (i - from > kWindow) break;
                std::size_t n = 0;
                while (i + n < raw.size() && raw[from + n] == raw[i + n]) ++n;
                if (n > best) best = n, bestDistance = i - from;
            }
        }
        if (best < kMinCopy) {
            remember(i);
            ++i;
            continue;
        }
        literals(w, raw, pending, i);
        w.varint(std::uint64_t(best - kMinCopy) << 1 | 1);
        w.varint(bestDistance - 1);
        for (std::size_t k = 0; k < best; ++k) remember(i + k);
        i += best;
        pending = i;
    }
    literals(w, raw, pending, raw.size());
    return out;
}

std::optional<std::string> unpack(std::string_view packed, std::size_t rawSize) {
    std::string out;
    out.reserve(rawSize);
    ByteReader r(packed);
    while (out.size() < rawSize) {
        const std::uint64_t token = r.varint();
        if (!r.ok()) return std::nullopt;
        const std::uint64_t room = rawSize - out.size();
        if (!(token & 1)) {
            const std::uint64_t n = (token >> 1) + 1;
            if (n > room) return std::nullopt;
            const std::string_view run = r.bytes(std::size_t(n));
            if (!r.ok()) return std::nullopt;
            out.append(run);
            continue;
        }
        const std::uint64_t n = (token >> 1) + kMinCopy;
        const std::uint64_t back = r.varint(); // the distance less one
        if (!r.ok() || n > room || back >= out.size()) return std::nullopt;
        // Byte by byte: a copy may overlap what it makes (a pattern repeated).
        std::size_t from = out.size() - std::size_t(back) - 1;
        for (std::uint64_t k = 0; k < n; ++k) out.push_back(out[from++]);
    }
    if (!r.atEnd()) return std::nullopt;
    return out;
}

} // namespace replay
