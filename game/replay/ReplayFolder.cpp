/*
 * Keeps the replay files in step with a high-score table: the score and name in a replay's head
 * decide which rank file it belongs in. Both public calls make the folder, take its lock, write
 * through one shared temporary file and sync the folder last. keepLast replaces a single file,
 * while keepRanked reads the ten rank files into memory, matches them to the table and then
 * rewrites or removes the ones that changed. A write that fails ends the call with a
 * std::runtime_error naming the full path.
 */
#include "game/replay/ReplayFolder.h"

#include "game/replay/Bytes.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayFile.h"
#include "engine/platform/Files.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/PathText.h"

#include <array>
#include <stdexcept>
#include <system_error>

namespace replay {

namespace {

// Made for messages: where the absolute path cannot be found, the path is shown as it was given
// rather than raising a second error.
std::string shown(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    return platform::textOf((error ? path : whole).lexically_normal());
}

[[noreturn]] void fail(const std::string& what, const std::error_code& error) {
    throw std::runtime_error(what + ": " + error.message());
}

// One rank file as it stood before any write. An empty bytes means the file was not read, and no
// entry means it can match no rank; used stops one replay from filling two equal ranks.
struct Kept {
    std::string bytes;
    std::optional<world::HighScoreEntry> entry;
    bool used = false;
};

} // namespace

// Two digits by division and remainder: 3 gives "03", 10 gives "10". A rank above 99 would not
// give a digit.
std::string rankReplayName(int rank) {
    std::string name = "rank-";
    name += char('0' + rank / 10);
    name += char('0' + rank % 10);
    return name + ".vrp";
}

std::optional<world::HighScoreEntry> keptEntry(std::string_view bytes) {
    // The head as decode reads it, without the rules it was played under.
    if (bytes.size() < kHeadBytes + 4 || bytes.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    // The fields lie one after another, so those not wanted are still read to step over them;
    // leaving one out would shift every later field.
    ByteReader r(bytes.substr(kMagic.size()));
    if (r.fixed(2) != kFormatVersion) return std::nullopt;
    r.fixed(2), r.fixed(4);
    const std::uint8_t end = r.byte();
    const std::size_t programBytes = r.byte();
    const std::size_t nameBytes = std::size_t(r.fixed(2));
    r.fixed(4), r.fixed(8);
    const std::int32_t score = std::int32_t(std::uint32_t(r.fixed(4)));
    r.fixed(4), r.fixed(4), r.fixed(4);
    const std::size_t packedBytes = std::size_t(r.fixed(4));
    // Both lengths come from the file, so they are bounded before they enter the sum below.
    if (nameBytes > kMaxNameBytes || packedBytes > kMaxFileBytes) return std::nullopt;
    const std::size_t whole = kHeadBytes + programBytes + nameBytes + packedBytes + 4;
    if (bytes.size() != whole) return std::nullopt;
    // The last 4 bytes hold the checksum of everything before them.
    if (crc32(bytes.substr(0, whole - 4)) != ByteReader(bytes.substr(whole - 4)).fixed(4))
        return std::nullopt;
    // Tested after the checksum, so the byte is known to be as written. A game that ended any
    // other way stands behind no rank.
    if (end != std::uint8_t(End::NameEntered)) return std::nullopt;
    return world::HighScoreEntry{score,
                                 std::string(bytes.substr(kHeadBytes + programBytes, nameBytes))};
}

ReplayFolder::ReplayFolder(const std::filesystem::path& scoreDir)
    : folder_(scoreDir / kReplayFolderName) {}

void ReplayFolder::makeFolder() const {
    std::error_code error;
    // A folder already there is no error here, but the parent must exist, since create_directory
    // makes one level.
    std::filesystem::create_directory(folder_, error);
    if (error) fail("Cannot make the folder " + shown(folder_), error);
    if (!std::filesystem::is_directory(folder_, error))
        throw std::runtime_error(shown(folder_) + " is not a folder");
}

void ReplayFolder::write(const std::filesystem::path& file, std::string_view bytes) const {
    // Every target shares this one name, so callers hold the folder's lock before writing. Being
    // in the same folder as the target, the temporary can be renamed over it.
    const std::filesystem::path temp = folder_ / kReplayTempName;
    if (const platform::WriteFailure failed = platform::writeDurably(temp, bytes)) {
        const char* step = failed.step == platform::WriteFailure::Create  ? "create"
                           : failed.step == platform::WriteFailure::Write ? "write"
                           : failed.step == platform::WriteFailure::Flush ? "flush"
                                                                          : "close";
        fail(std::string("Cannot ") + step + " " + shown(temp), failed.error);
    }
    if (const std::error_code error = platform::replace(temp, file)) {
        platform::discard(temp);
        fail("Cannot replace " + shown(file) + " with " + kReplayTempName, error);
    }
}

void ReplayFolder::keepLast(std::string_view bytes) {
    makeFolder();
    const platform::FolderLock lock(folder_);
    // Only a lock held elsewhere ends the call; the writes below do not depend on the lock having
    // no other error.
    if (lock.error() == std::errc::operation_would_block)
        throw std::runtime_error("Another game is keeping its replays in " + shown(folder_));
    write(folder_ / kLastReplayName, bytes);
    platform::syncFolder(folder_);
}

void ReplayFolder::keepRanked(std::string_view bytes, const world::HighScoreTable& table,
                              const world::HighScoreEntry& entry) {
    makeFolder();
    const platform::FolderLock lock(folder_);
    if (lock.error() == std::errc::operation_would_block)
        throw std::runtime_error("Another game is keeping its replays in " + shown(folder_));
    // What each rank holds now, read whole: the ranks may move any way round.
    std::array<Kept, 10> old;
    for (int rank = 1; rank <= 10; ++rank) {
        const platform::BoundedRead read =
            platform::readBounded(folder_ / rankReplayName(rank), kMaxFileBytes);
        // A rank whose file is missing or cannot be read whole keeps an empty slot: it matches
        // nothing below and is not discarded either.
        if (read.outcome != platform::BoundedRead::Read) continue;
        old[rank - 1].bytes = read.bytes;
        old[rank - 1].entry = keptEntry(read.bytes);
    }
    // From the bottom up: of equal entries the older stands above, so this
    // game takes the lowest rank its entry has, and the kept ones the lowest
    // they match, in their order.
    const std::string line = world::makeListLine(entry.score, entry.name);
    // Pointers into old, which stays unchanged in size and content until the writes are done.
    std::array<const std::string*, 10> now{};
    std::array<int, 10> from{}; // the rank a replay comes from, 0 for this game's
    bool oursPlaced = false;
    for (int r = 9; r >= 0; --r) {
        // Score and formatted line must both agree, as the table keeps the name only inside its
        // line. If no rank agrees, oursPlaced stays false and the game is kept as the last one
        // alone.
        if (!oursPlaced && table.scores[r] == entry.score && table.lines[r] == line) {
            now[r] = nullptr, from[r] = 0, oursPlaced = true;
            continue;
        }
        // Stays -1 when no kept replay matches. If this game enters at rank 3, old ranks 3 to 9
        // match ranks 4 to 10, so from[3] becomes 3, and old rank 10 is left unused.
        from[r] = -1;
        for (int k = 9; k >= 0; --k) {
            Kept& o = old[k];
            if (o.used || !o.entry || o.entry->score != table.scores[r] ||
                world::makeListLine(o.entry->score, o.entry->name) != table.lines[r])
                continue;
            o.used = true;
            now[r] = &o.bytes, from[r] = k + 1;
            break;
        }
    }
    // Any order of writing works, because the bytes come from memory: overwriting rank 4 with rank
    // 3's replay does not lose rank 4's. A replay already at its rank is left alone, and a file is
    // removed only where its rank has no replay now.
    for (int r = 0; r < 10; ++r) {
        const std::filesystem::path file = folder_ / rankReplayName(r + 1);
        if (from[r] == 0)
            write(file, bytes);
        else if (from[r] > 0 && from[r] != r + 1)
            write(file, *now[r]);
        else if (from[r] < 0 && !old[r].bytes.empty())
            platform::discard(file);
    }
    write(folder_ / kLastReplayName, bytes);
    platform::syncFolder(folder_);
}

} // namespace replay
