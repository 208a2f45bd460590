/*
 * Answers the API's calls: it takes in replays, lists the best games, hands a stored replay back
 * and checks the store. submit runs its checks from cheap to costly: size, refusals already
 * remembered, decoding, games already stored, then playing the replay through; only a game that
 * passes is given to store_. Refusals made past the store lookup are kept in refused_, so that a
 * repeat can be answered without playing. A StoreError becomes a 503, with its text given to
 * trouble_.
 */
#include "apps/scores/Service.h"

#include "apps/scores/Digest.h"
#include "game/VerifyReplay.h"
#include "game/replay/Events.h"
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

// The order matters: the place in this list plus gmRedWorm is the mode's number, and modeNamed and
// modeName both count on it.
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

// A mode outside the list gives "none", which modeNamed does not know; submit uses that round trip
// to refuse a game of no listed mode.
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

// The client gets only the fixed text in why; the store's own message goes to trouble_.
Reply Service::unavailable(const StoreError& e, const char* why) {
    trouble_.failed(e.what());
    return failure(503, why);
}

// Gives a copy, since another thread may drop the entry once the lock is released.
std::optional<Reply> RefusedPlays::find(const std::string& key) {
    std::lock_guard lock(m_);
    const auto it = byKey_.find(key);
    if (it == byKey_.end()) return std::nullopt;
    return it->second;
}

// Keeps at most most_ refusals and drops the oldest first; find does not renew an entry. With
// most_ at 2, remembering a, b and c leaves b and c. A most_ of 0 keeps nothing.
void RefusedPlays::remember(const std::string& key, const Reply& why) {
    if (most_ == 0) return;
    std::lock_guard lock(m_);
    // A key already held must not enter order_ twice, or dropping its first place would erase the
    // entry while the second still counted.
    if (!byKey_.emplace(key, why).second) return;
    order_.push_back(key);
    while (order_.size() > most_) {
        byKey_.erase(order_.front());
        order_.pop_front();
    }
}

// Hashes what was played rather than how it was packed: two eight-byte values from the start, then
// each event written anew by writeEvent. Checkpoints are left out, so files that differ only in
// them get the same digest. An empty result means that the start or the events cannot be read, and
// submit refuses the file for it.
std::string playDigest(const replay::Replay& r) {
    replay::ByteReader start(r.start);
    const std::uint64_t s0 = start.fixed(8), s1 = start.fixed(8);
    if (!start.ok()) return {};
    std::string play;
    replay::ByteWriter w{play};
    w.fixed(s0, 8), w.fixed(s1, 8);
    replay::EventStream events(r.stream);
    for (;;) {
        switch (events.next()) {
        case replay::EventStream::Item::Event:
            replay::writeEvent(w, events.event());
            continue;
        case replay::EventStream::Item::Checkpoint:
            continue;
        case replay::EventStream::Item::End:
            return sha256Hex(play);
        case replay::EventStream::Item::Bad:
            return {};
        }
    }
}

Reply Service::submit(std::string_view bytes, std::int64_t now) {
    if (bytes.size() > limits_.maxReplayBytes)
        return failure(413, "a replay is at most " + std::to_string(limits_.maxReplayBytes) +
                                " bytes");
    // The same bytes refused before: not even unpacked again.
    const std::string digest = sha256Hex(bytes);
    if (std::optional<Reply> refused = refused_.find(digest)) return *refused;
    const replay::Decoded d = replay::decode(bytes);
    // This refusal and the next are not remembered: the same bytes are decoded again if they come
    // back.
    if (!d.error.empty()) return failure(400, "not a replay of this game: " + d.error);
    const replay::Replay& r = d.replay;

    const std::string play = playDigest(r);
    if (play.empty()) return failure(400, "not a replay of this game: its events cannot be read");
    // The same play again, under any name or packing: the game already
    // believed, or already refused. A game stored before plays had digests
    // is found by its bytes.
    try {
        // The earlier entry wins: the answer describes the stored game, with 200 and not 201, and
        // this file is not kept.
        if (std::optional<Placed> known = store_.find(play)) return ok(200, placed(*known));
        if (std::optional<Placed> known = store_.find(digest)) return ok(200, placed(*known));
    } catch (const StoreError& e) {
        return unavailable(e, kCannotKeep);
    }
    // A refusal may stand on the file's start or its head's claims as well
    // as on the play: all of them make the refused game's key, so an honest
    // file of the same play is never refused for a forged one.
    const std::string refusedKey =
        sha256Hex(play + '\n' + r.start + '\n' + std::to_string(r.score) + ' ' +
                  std::to_string(r.level) + ' ' + std::to_string(int(r.end)) + ' ' +
                  std::to_string(r.digest) + ' ' + std::to_string(r.events) + ' ' + r.name);
    if (std::optional<Reply> refused = refused_.find(refusedKey)) return *refused;
    // Remembers a refusal under two keys: digest catches the same bytes before they are decoded,
    // refusedKey catches the same play, start and claims in another packing before they are
    // played.
    auto refuse = [&](Reply why) {
        refused_.remember(refusedKey, why);
        refused_.remember(digest, why);
        return why;
    };

    // The head gives the stream's count of events, or the play parts: more
    // than the budget is refused unplayed.
    if (r.events > limits_.maxEvents)
        return refuse(failure(422, "the game is longer than a replay is played for: " +
                                            std::to_string(r.events) + " events, of at most " +
                                            std::to_string(limits_.maxEvents)));
    replay::Budget budget;
    budget.gameMs = limits_.budgetMs;
    budget.events = limits_.maxEvents;
    budget.cpuMs = limits_.cpuMs;
    budget.pressesPerSecond = limits_.pressesPerSecond;
    budget.fromNewGame = true;
    // Counts only the replays handed to verify: known games, remembered refusals and heads that
    // claim too many events have returned by now.
    ++plays_;
    const replay::Verdict v = replay::verify(r, budget);
    if (v.status == 3)
        return refuse(failure(422, "the game is longer than a replay is played for (" +
                                             std::to_string(limits_.budgetMs / 60'000) +
                                             " game-minutes, " +
                                             std::to_string(limits_.maxEvents) + " events, " +
                                             std::to_string(limits_.cpuMs) + " ms of CPU): " +
                                             v.error));
    if (v.status == replay::kRefusedStart) return refuse(failure(422, v.error));
    if (v.status == 2) return refuse(failure(400, "not a replay of this game: " + v.error));
    // From here the record's mode, score, level and name come from what the play produced, not
    // from the head, whose claims have to agree with it.
    const replay::PlayedGame& p = v.played;
    // The world must end as recorded, and the head claim what was played.
    if (v.status != 0 || !replay::differingClaim(r, p).empty())
        return refuse(failure(422, "the game does not play out as recorded"));
    if (!p.ended || p.end != replay::End::NameEntered || p.name.empty())
        return refuse(failure(422, "no name was entered at the game's end"));
    if (!modeNamed(modeName(p.mode))) return refuse(failure(422, "no game was played in it"));

    GameRecord g;
    g.digest = digest;
    g.play = play;
    // Made from the play's digest, not the file's, so the same play gets the same id whatever its
    // packing.
    g.id = gameIdOf(play);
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
    // A missing mode and an unknown one end alike in a 400, while a missing period means all.
    const std::optional<std::int32_t> m = mode ? modeNamed(*mode) : std::nullopt;
    if (!m) return failure(400, "mode is one of red, blue, fruit, two");
    const std::string per = period.value_or("all");
    std::int64_t since = 0;
    // The periods slide back from now and do not follow the calendar: with now at 1000000, day
    // starts at 913600 and week at 395200.
    if (per == "day") since = now - 24 * 3600;
    else if (per == "week") since = now - 7 * 24 * 3600;
    else if (per != "all") return failure(400, "period is one of day, week, all");
    std::vector<TopEntry> best;
    try {
        best = store_.top(*m, since, limits_.topCount);
    } catch (const StoreError& e) {
        return unavailable(e, kCannotRead);
    }
    // Made an array at once, so that a table with no games gives [] and not null.
    json entries = json::array();
    // Ranks follow the order store_.top gives, one step an entry, so equal scores still get
    // different ranks.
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
        // A malformed id never reaches the store and gets the same 404 as one that is not found.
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
