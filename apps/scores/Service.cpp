#include "apps/scores/Service.h"

#include "apps/scores/Digest.h"
#include "game/VerifyReplay.h"
#include "game/replay/ReplayFile.h"
#include "game/state/World.h"
#include "engine/toolkit/CodePage.h"

#include <nlohmann/json.hpp>

#include <array>
#include <ctime>

namespace scores {

namespace {

// The keys in the order the API gives them.
using json = nlohmann::ordered_json;

std::string text(const json& j) {
    // Anything not UTF-8 is replaced, never thrown on: a reply is always JSON.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

Reply ok(int status, const json& j) { return {status, "application/json", text(j)}; }

// The name as the game's table holds it: the code page's characters only.
std::string tableName(const std::string& name) {
    return tk::fromCodePage(tk::toCodePage(name));
}

json placed(const Placed& p) {
    return {{"id", p.id},          {"rank", p.rank},   {"mode", modeName(p.mode)},
            {"score", p.score},    {"level", p.level}, {"name", p.name}};
}

bool isId(const std::string& id) {
    if (id.size() != 24) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

const std::array<const char*, 4> kModes = {"red", "blue", "fruit", "two"};

// What a player is told of a store that fails; the log has the reason.
constexpr const char* kCannotKeep = "the shared table cannot keep a game just now; try again later";
constexpr const char* kCannotRead = "the shared table cannot be read just now; try again later";

} // namespace

std::optional<std::int32_t> modeNamed(std::string_view name) {
    for (std::size_t i = 0; i < kModes.size(); ++i)
        if (name == kModes[i]) return std::int32_t(world::gmRedWorm + int(i));
    return std::nullopt;
}

const char* modeName(std::int32_t mode) {
    const int i = mode - world::gmRedWorm;
    return i >= 0 && i < int(kModes.size()) ? kModes[std::size_t(i)] : "none";
}

std::string utcText(std::int64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

Reply failure(int status, const std::string& why) { return ok(status, json{{"error", why}}); }

Reply Service::unavailable(const StoreError& e, const char* why) {
    trouble_.failed(e.what());
    return failure(503, why);
}

Reply Service::submit(std::string_view bytes, std::int64_t now) {
    if (bytes.size() > limits_.maxReplayBytes)
        return failure(413, "a replay is at most " + std::to_string(limits_.maxReplayBytes) +
                                " bytes");
    const replay::Decoded d = replay::decode(bytes);
    if (!d.error.empty()) return failure(400, "not a replay of this game: " + d.error);
    const replay::Replay& r = d.replay;

    const std::string digest = sha256Hex(bytes);
    // The same bytes again: the game already believed.
    try {
        if (std::optional<Placed> known = store_.find(digest)) return ok(200, placed(*known));
    } catch (const StoreError& e) {
        return unavailable(e, kCannotKeep);
    }

    const replay::Verdict v = replay::verify(r, limits_.budgetMs);
    if (v.status == 3)
        return failure(422, "the game is longer than the " +
                                std::to_string(limits_.budgetMs / 60'000) +
                                " game-minutes a replay is played for");
    if (v.status == 2) return failure(400, "not a replay of this game: " + v.error);
    const replay::PlayedGame& p = v.played;
    // The world must end as recorded, and the head claim what was played.
    if (v.status != 0 || !replay::differingClaim(r, p).empty())
        return failure(422, "the game does not play out as recorded");
    if (!p.ended || p.end != replay::End::NameEntered || p.name.empty())
        return failure(422, "no name was entered at the game's end");
    if (!modeNamed(modeName(p.mode))) return failure(422, "no game was played in it");

    GameRecord g;
    g.digest = digest;
    g.id = gameIdOf(digest);
    g.mode = p.mode;
    g.score = p.score;
    g.level = p.level;
    g.name = tableName(p.name);
    g.gameMs = p.gameMs;
    g.at = now;
    g.replay = std::string(bytes);
    try {
        const Placed stored = store_.add(g);
        trouble_.wrote();
        // Another process may have stored the same bytes a moment before.
        return ok(stored.fresh ? 201 : 200, placed(stored));
    } catch (const StoreError& e) {
        return unavailable(e, kCannotKeep);
    }
}

Reply Service::top(const std::optional<std::string>& mode,
                   const std::optional<std::string>& period, std::int64_t now) {
    const std::optional<std::int32_t> m = mode ? modeNamed(*mode) : std::nullopt;
    if (!m) return failure(400, "mode is one of red, blue, fruit, two");
    const std::string per = period.value_or("all");
    std::int64_t since = 0;
    if (per == "day") since = now - 24 * 3600;
    else if (per == "week") since = now - 7 * 24 * 3600;
    else if (per != "all") return failure(400, "period is one of day, week, all");
    std::vector<TopEntry> best;
    try {
        best = store_.top(*m, since, limits_.topCount);
    } catch (const StoreError& e) {
        return unavailable(e, kCannotRead);
    }
    json entries = json::array();
    int rank = 0;
    for (const TopEntry& e : best)
        entries.push_back({{"rank", ++rank},
                           {"id", e.id},
                           {"name", e.name},
                           {"score", e.score},
                           {"level", e.level},
                           {"at", utcText(e.at)}});
    return ok(200, json{{"mode", *mode}, {"period", per}, {"entries", entries}});
}

Reply Service::replay(const std::string& id) {
    std::optional<std::string> bytes;
    try {
        if (isId(id)) bytes = store_.replay(id);
    } catch (const StoreError& e) {
        return unavailable(e, kCannotRead);
    }
    if (!bytes) return failure(404, "no game of that id");
    return {200, "application/octet-stream", std::move(*bytes)};
}

Reply Service::health() {
    try {
        store_.checkHealth(std::int64_t(std::time(nullptr)));
    } catch (const StoreError& e) {
        return unavailable(e, "the database cannot be read and written just now");
    }
    trouble_.wrote();
    return {200, "text/plain", "ok\n"};
}

} // namespace scores
