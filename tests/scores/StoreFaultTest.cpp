// A store that fails: the SQLite file deleted or replaced under the open
// store is found before the next write, its games copied out beside it, and
// every call fails from then on; the service answers a failing store 503,
// never 201, and says each reason in its log once.
#include "tests/scores/NamedGames.h"
#include "tests/scores/StoreFixture.h"

#include "apps/scores/Service.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using scores::GameRecord;
using scores::StoreError;

GameRecord game(const std::string& id) {
    GameRecord g;
    g.id = id;
    g.digest = "digest-" + id;
    g.mode = 1;
    g.score = 100;
    g.level = 1;
    g.name = "Name " + id;
    g.gameMs = 1000;
    g.at = 10;
    g.replay = "V4REPLAY " + id;
    return g;
}

// The ids in a SQLite file, read as anyone opening it would.
std::set<std::string> idsIn(const fs::path& file) {
    sqlite3* db = nullptr;
    std::set<std::string> ids;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << file;
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT id FROM games", -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (s && sqlite3_step(s) == SQLITE_ROW) ids.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ids;
}

std::vector<fs::path> rescuedBeside(const fs::path& file) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(file.filename().string() + ".rescued-", 0) == 0)
            found.push_back(e.path());
    return found;
}

std::string failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const StoreError& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(SqliteStoreFaults, AFileDeletedOrReplacedIsFoundBeforeTheNextWrite) {
    // Another table, put in the file's place.
    const auto replaceWithAnother = [](const fs::path& db) {
        const fs::path other = db.parent_path() / "other.db";
        scores::SqliteStore(other).add(game("theirs"));
        fs::rename(other, db);
    };
    struct {
        const char* what;
        std::function<void(const fs::path&)> change;
        const char* says;
        std::set<std::string> leftAtThePath; // what a later opening finds there
    } cases[] = {
        {"the file deleted", [](const fs::path& db) { fs::remove(db); }, "the database", {}},
        {"the file and its log deleted",
         [](const fs::path& db) {
             for (const char* end : {"", "-wal", "-shm"}) fs::remove(db.string() + end);
         },
         "the database", {}},
        {"its log deleted", [](const fs::path& db) { fs::remove(db.string() + "-wal"); },
         "the database's log", {"ours"}},
        {"the file replaced", replaceWithAnother, "the database", {"theirs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_game::ScoreFolder folder;
        const fs::path db = folder.path() / "scores.db";
        std::string lost;
        {
            scores::SqliteStore s(db);
            s.add(game("ours"));
            c.change(db);
            lost = failure([&] { s.add(game("late")); });
            EXPECT_NE(lost.find(c.says + std::string(" ") + db.string()), std::string::npos) << lost;
            EXPECT_NE(lost.find("copied to"), std::string::npos) << lost;
            // Every call after says the same, and nothing comes from the
            // file that is no longer the table.
            EXPECT_EQ(failure([&] { s.checkHealth(20); }), lost);
            EXPECT_EQ(failure([&] { s.find("digest-ours"); }), lost);
            EXPECT_EQ(failure([&] { s.top(1, 0, 10); }), lost);
            EXPECT_EQ(failure([&] { s.replay("ours"); }), lost);
            EXPECT_EQ(failure([&] { s.add(game("later")); }), lost);
        }
        // The game answered as stored is in the copy; the one refused is not.
        const std::vector<fs::path> copies = rescuedBeside(db);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(lost.find(copies[0].string()), std::string::npos) << lost;
        EXPECT_EQ(idsIn(copies[0]), std::set<std::string>{"ours"});
        // What is at the path is what was put there, and nothing of ours
        // is read into it from the log left behind.
        std::set<std::string> there;
        if (fs::exists(db)) there = idsIn(db);
        EXPECT_EQ(there, c.leftAtThePath);
    }
}

// A real store that fails on every call while told to.
class FailingStore final : public scores::Store {
  public:
    explicit FailingStore(scores::Store& real) : real_(real) {}
    std::string failing; // the reason; empty: the real store answers

    scores::Placed add(const GameRecord& g) override { return check(), real_.add(g); }
    std::optional<scores::Placed> find(const std::string& d) override { return check(), real_.find(d); }
    std::vector<scores::TopEntry> top(std::int32_t m, std::int64_t since, int count) override {
        return check(), real_.top(m, since, count);
    }
    std::optional<std::string> replay(const std::string& id) override { return check(), real_.replay(id); }
    void checkHealth(std::int64_t now) override { check(), real_.checkHealth(now); }
    int schemaVersion() override { return check(), real_.schemaVersion(); }

  private:
    void check() const {
        if (!failing.empty()) throw StoreError(failing);
    }
    scores::Store& real_;
};

TEST(ServiceWithAFailingStore, Answers503AndSaysEachReasonOnce) {
    const std::vector<scores_tests::NamedGame> games = scores_tests::playNamedGames(2);
    testing_game::ScoreFolder folder;
    scores::SqliteStore real(folder.path() / "scores.db");
    FailingStore store(real);
    std::vector<std::string> log;
    scores::Service service(store, {}, [&log](const std::string& line) { log.push_back(line); });

    EXPECT_EQ(service.health().status, 200);
    const scores::Reply first = service.submit(games[0].bytes, 100);
    ASSERT_EQ(first.status, 201) << first.body;
    const std::string id = json::parse(first.body)["id"];

    store.failing = "the disk is on fire";
    const std::function<scores::Reply()> calls[] = {
        [&] { return service.submit(games[1].bytes, 200); }, // new
        [&] { return service.submit(games[0].bytes, 200); }, // stored before
        [&] { return service.top(std::string("red"), std::nullopt, 200); },
        [&] { return service.replay(id); },
        [&] { return service.health(); },
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& call : calls) {
            const scores::Reply r = call();
            EXPECT_EQ(r.status, 503) << r.body;
            EXPECT_EQ(r.type, "application/json");
            const json j = json::parse(r.body);
            EXPECT_EQ(j.size(), 1u);
            // The reason is the log's, not the player's.
            EXPECT_EQ(j["error"].get<std::string>().find("fire"), std::string::npos) << r.body;
        }
    EXPECT_EQ(log, std::vector<std::string>{"the disk is on fire"});

    store.failing = "the disk is full";
    EXPECT_EQ(service.submit(games[1].bytes, 300).status, 503);
    EXPECT_EQ(service.submit(games[1].bytes, 300).status, 503);
    store.failing.clear();
    // Reading again says nothing; a write that goes through ends it.
    EXPECT_EQ(service.top(std::string("red"), std::nullopt, 300).status, 200);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(service.health().status, 200);
    EXPECT_EQ(service.submit(games[1].bytes, 300).status, 201);
    EXPECT_EQ(log, (std::vector<std::string>{"the disk is on fire", "the disk is full",
                                             "the database takes games again"}));
}

} // namespace
