#pragma once
// What the shared table answers, apart from HTTP: a replay submitted is
// decoded, played through the game's own rules within a budget of game
// time, held against what it claims, and only then stored. Each answer is
// a status, a type and a body (JSON, or a replay's bytes). A store that
// fails is answered 503, never thrown, and said in the log (StoreTrouble).
#include "apps/scores/Store.h"
#include "apps/scores/StoreTrouble.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scores {

struct Limits {
    // A replay's bytes at most: an hour of play is a few tens of kilobytes.
    std::size_t maxReplayBytes = 128 * 1024;
    // The game time a replay is played for at most.
    std::int64_t budgetMs = 60 * 60'000;
    // Entries in a top list.
    int topCount = 10;
};

struct Reply {
    int status = 200;
    std::string type = "application/json";
    std::string body;
};

// "red", "blue", "fruit", "two" as the game's modes, and back.
std::optional<std::int32_t> modeNamed(std::string_view name);
const char* modeName(std::int32_t mode);
// Seconds since 1970 as "2026-12-21T13:00:00Z".
std::string utcText(std::int64_t seconds);
// {"error":"..."} with status.
Reply failure(int status, const std::string& why);

class Service {
  public:
    Service(Store& store, Limits limits = {}, StoreTrouble::Log log = StoreTrouble::toStderr())
        : store_(store), limits_(limits), trouble_(std::move(log)) {}

    // POST /api/v1/games: now is the time the game is stored at.
    Reply submit(std::string_view bytes, std::int64_t now);
    // GET /api/v1/top?mode=&period=
    Reply top(const std::optional<std::string>& mode, const std::optional<std::string>& period,
              std::int64_t now);
    // GET /api/v1/games/{id}
    Reply replay(const std::string& id);
    // GET /healthz: 200 only where the database takes a write now.
    Reply health();

    const Limits& limits() const { return limits_; }

  private:
    Reply unavailable(const StoreError& e, const char* why);

    Store& store_;
    Limits limits_;
    StoreTrouble trouble_;
};

} // namespace scores
