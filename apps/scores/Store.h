#pragma once
// Where the shared table's games are kept: SQLite in a file, or PostgreSQL
// shared by several processes. The process keeps nothing of its own; every
// answer comes from here.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace scores {

// A verified game, as it is stored.
struct GameRecord {
    std::string id;
    std::string digest; // of the replay's bytes
    std::string play;   // of the play: one play, stored once
    std::int32_t mode = 0;
    std::int32_t score = 0;
    std::int32_t level = 0;
    std::string name; // UTF-8
    std::int64_t gameMs = 0;
    std::int64_t at = 0; // seconds since 1970, UTC
    std::string replay;
};

// A stored game and its place among all games of its mode.
struct Placed {
    std::string id;
    bool fresh = false; // stored by this call, not before
    std::int32_t rank = 0;
    std::int32_t mode = 0;
    std::int32_t score = 0;
    std::int32_t level = 0;
    std::string name;
    std::int64_t at = 0;
};

struct TopEntry {
    std::string id;
    std::string name;
    std::int32_t score = 0;
    std::int32_t level = 0;
    std::int64_t at = 0;
};

// The database cannot be reached, or refused what it was asked. Its words
// are for the log, never for a player.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Store {
  public:
    virtual ~Store() = default;
    // The game stored unless one of the same play or digest is, in one
    // transaction;
    // either way the stored one and its rank.
    virtual Placed add(const GameRecord& g) = 0;
    // The game stored under this play's digest or bytes' digest, with its
    // rank, or nothing.
    virtual std::optional<Placed> find(const std::string& digest) = 0;
    // The best count games of a mode played at or after since: the higher
    // score first, of equal scores the earlier.
    virtual std::vector<TopEntry> top(std::int32_t mode, std::int64_t since, int count) = 0;
    virtual std::optional<std::string> replay(const std::string& id) = 0;
    // A row of the health table written and read back in one transaction,
    // now; a StoreError saying why where the database cannot be read and
    // written, or is no longer the one opened.
    virtual void checkHealth(std::int64_t now) = 0;
    // The last migration applied.
    virtual int schemaVersion() = 0;
};

} // namespace scores
