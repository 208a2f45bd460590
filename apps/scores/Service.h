#pragma once
// What the shared table answers, apart from HTTP: a replay submitted is
// decoded, played through the game's own rules within a budget of game
// time, held against what it claims, and only then stored. Each answer is
// a status, a type and a body (JSON, or a replay's bytes). A store that
// fails is answered 503, never thrown, and said in the log (StoreTrouble).
#include "apps/scores/Store.h"
#include "apps/scores/StoreTrouble.h"
#include "game/replay/Replay.h"

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>

namespace scores {

struct Limits {
    // A replay's bytes at most: an hour of play is a few tens of kilobytes.
    std::size_t maxReplayBytes = 128 * 1024;
    // The game time a replay is played for at most.
    std::int64_t budgetMs = 60 * 60'000;
    // The events and the CPU time a replay is played for at most: 128 KiB
    // hold far more events than an hour of play (some 110,000).
    std::uint32_t maxEvents = 250'000;
    std::int64_t cpuMs = 1'000;
    // No person presses keys or clicks faster than this in a second of game
    // time: twice the quickest key repeat a desktop gives.
    int pressesPerSecond = 60;
    // Refused plays remembered, so one sent again is answered unplayed.
    std::size_t refusedRemembered = 4096;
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

// The games refused lately and why, the oldest forgotten first: each under
// its bytes' digest and under its play with what else a refusal stood on
// (the start, the head's claims). Every thread of the service asks it.
class RefusedPlays {
  public:
    explicit RefusedPlays(std::size_t most) : most_(most) {}
    std::optional<Reply> find(const std::string& key);
    void remember(const std::string& key, const Reply& why);

  private:
    std::size_t most_;
    std::mutex m_;
    std::unordered_map<std::string, Reply> byKey_;
    std::deque<std::string> order_;
};

// The digest of a play: the generator it starts from, then each event as
// this program writes it. The mode is the first event's on a new game's
// title screen, so it is in there too; the name, the program's version, the
// checkpoints and the packing are not. Empty where the bytes hold no play.
std::string playDigest(const replay::Replay& r);

class Service {
  public:
    Service(Store& store, Limits limits = {}, StoreTrouble::Log log = StoreTrouble::toStderr())
        : store_(store), limits_(limits), trouble_(std::move(log)),
          refused_(limits.refusedRemembered) {}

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
    // The games played through the rules so far: what a refusal remembered
    // saves.
    std::uint64_t plays() const { return plays_; }

  private:
    Reply unavailable(const StoreError& e, const char* why);

    Store& store_;
    Limits limits_;
    StoreTrouble trouble_;
    RefusedPlays refused_;
    std::atomic<std::uint64_t> plays_{0};
};

} // namespace scores
