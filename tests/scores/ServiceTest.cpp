// The table's answers with the real verifier: real games stored and ranked,
// and every kind of bad replay refused before anything is stored.
#include "tests/scores/NamedGames.h"
#include "tests/scores/StoreFixture.h"

#include "apps/scores/Digest.h"
#include "apps/scores/Schema.h"
#include "apps/scores/Service.h"
#include "game/replay/Bytes.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/RulesVersion.h"
#include "game/state/World.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using nlohmann::json;
using scores_tests::NamedGame;

constexpr std::int64_t kNow = 1'797'858'000; // 2026-12-21T13:00:00Z

// A file that cannot be opened gives an empty string rather than a failure here; it then shows up
// as a refused submission in the test that asked for it.
std::string corpusFile(const std::string& name) {
    std::ifstream in(std::string(VINDLE_CORPUS_DIR) + "/" + name + ".vrp", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The head's field at offset, as little-endian bytes, and the sum made good.
std::string withField(std::string bytes, std::size_t offset, std::uint64_t v, int size) {
    // Lowest byte first: 0x0102 with size 2 is written as 02 01. Nothing checks the range, so
    // offset + size must lie inside bytes. The sum is taken afterwards, over everything but the
    // last four bytes, where it is stored; with a stale sum the replay would be refused for that
    // alone, and the changed field would never be tested.
    for (int i = 0; i < size; ++i) bytes[offset + std::size_t(i)] = char(v >> (8 * i));
    const std::uint32_t sum = replay::crc32(std::string_view(bytes).substr(0, bytes.size() - 4));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + std::size_t(i)] = char(sum >> (8 * i));
    return bytes;
}

class Service : public scores_tests::StoreTest {
  protected:
    // The five games are played once for the whole suite, as each takes many simulated ticks, and
    // are shared by its tests. Tests reach them through named(), which gives const access, so none
    // can change what another sees.
    static void SetUpTestSuite() { games_ = new std::vector<NamedGame>(scores_tests::playNamedGames(5)); }
    static void TearDownTestSuite() {
        delete games_;
        games_ = nullptr;
    }
    void SetUp() override {
        StoreTest::SetUp();
        store = open();
        service = std::make_unique<scores::Service>(*store);
    }
    static const NamedGame& named(std::size_t i) { return (*games_)[i]; }
    // Uses EXPECT rather than ASSERT because ASSERT can only be used in a function returning void.
    // A wrong status is reported and the body is still parsed.
    json top(const std::string& mode, const std::string& period = "all") {
        const scores::Reply r = service->top(mode, period, kNow);
        EXPECT_EQ(r.status, 200) << r.body;
        return json::parse(r.body);
    }

    // Declared before service, so the store is destroyed after the service built on it.
    std::unique_ptr<scores::Store> store;
    std::unique_ptr<scores::Service> service;
    static std::vector<NamedGame>* games_;
};
std::vector<NamedGame>* Service::games_ = nullptr;

TEST_P(Service, AGameIsStoredOnceAndRankedAsItsScoreSays) {
    const std::string red = corpusFile("red-past-level-ten-name-entered");
    const scores::Reply first = service->submit(red, kNow);
    ASSERT_EQ(first.status, 201) << first.body;
    // Parsing sorts an object's keys, so j cannot show the order they were sent in. That is why
    // the check on the order below looks at the start of the raw body instead.
    const json j = json::parse(first.body);
    EXPECT_EQ(j["mode"], "red");
    EXPECT_EQ(j["score"], 24170);
    EXPECT_EQ(j["level"], 25);
    EXPECT_EQ(j["name"], "Red Ann");
    EXPECT_EQ(j["rank"], 1);
    // The keys in the API's order.
    EXPECT_EQ(first.body.rfind("{\"id\":", 0), 0u) << first.body;
    // The same bytes a minute later are answered with 200 instead of 201, and with an equal
    // object: the second submission neither adds an entry nor changes what is told about the
    // first.
    const scores::Reply again = service->submit(red, kNow + 60);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(json::parse(again.body), j);
    // A lower red game ranks second; the stored bytes come back whole.
    const NamedGame& lower = named(0);
    ASSERT_EQ(lower.mode, world::gmRedWorm);
    // Guards the rank expected below: if game 0 ever scored 24170 or more, rank 2 would be the
    // wrong expectation, not a wrong answer.
    ASSERT_LT(lower.replay.score, 24170);
    const scores::Reply second = service->submit(lower.bytes, kNow + 120);
    ASSERT_EQ(second.status, 201) << second.body;
    EXPECT_EQ(json::parse(second.body)["rank"], 2);
    const scores::Reply bytes = service->replay(json::parse(second.body)["id"]);
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.type, "application/octet-stream");
    EXPECT_EQ(bytes.body, lower.bytes);
}

TEST_P(Service, EveryModeKeepsItsOwnTopAndNamesComeBackAsText) {
    for (std::size_t i = 0; i < 5; ++i) {
        // Game i is dated i days back, so game 4 is 345,600 seconds older than game 0. Games 0 and
        // 4 are both red, as the modes repeat after four.
        const scores::Reply r = service->submit(named(i).bytes, kNow - std::int64_t(i) * 86400);
        ASSERT_EQ(r.status, 201) << named(i).name << ": " << r.body;
    }
    // Game 0 (red, "<script>...") now, game 4 (red again) four days ago.
    const json red = top("red");
    ASSERT_EQ(red["entries"].size(), 2u);
    EXPECT_EQ(red["mode"], "red");
    EXPECT_EQ(red["period"], "all");
    // Which red game scored more depends on how the scripted player fared, so the expected place
    // is worked out from the scores instead of being fixed.
    const bool firstIsNewer = named(0).replay.score >= named(4).replay.score;
    const json& script = red["entries"][firstIsNewer ? 0 : 1];
    EXPECT_EQ(script["name"], "<script>alert(1)</script>");
    EXPECT_EQ(script["at"], "2026-12-21T13:00:00Z");
    EXPECT_EQ(script["rank"], firstIsNewer ? 1 : 2);
    // The JSON holds the name as a string, not as markup.
    EXPECT_NE(service->top("red", "all", kNow).body.find("\"name\":\"<script>alert(1)</script>\""),
              std::string::npos);
    // The day holds only game 0; the week both.
    EXPECT_EQ(top("red", "day")["entries"].size(), 1u);
    // kNow falls on a Monday, so a game four days older lies in the calendar week before. Finding
    // both needs the week to be a span reaching back from now.
    EXPECT_EQ(top("red", "week")["entries"].size(), 2u);
    // The code page's letters as UTF-8.
    EXPECT_EQ(top("blue")["entries"][0]["name"], "\xc3\x85sa \xc3\x96" "berg");
    EXPECT_EQ(top("fruit")["entries"][0]["name"], "Tom & \"Jerry\"");
    EXPECT_EQ(top("two")["entries"].size(), 1u);
}

// Each case is one way to spoil a good file, with the status and a piece of the message it must
// bring. Files that cannot be read as a replay under these rules get 400, one over the size limit
// 413, and those that read well but do not play out as claimed, or carry no entered name, get 422.
TEST_P(Service, ABadReplayIsRefusedAndNothingIsStored) {
    const std::string good = corpusFile("long-twenty-minutes-name-entered");
    std::string flipped = good;
    // Flips one bit in the middle and leaves the sum alone, so the sum no longer matches.
    flipped[flipped.size() / 2] ^= 0x10;
    const replay::Replay r = replay::decode(good).replay;
    // The forged copies go through encode() again, which gives them a valid sum. Only playing the
    // game can show that the claim is false.
    replay::Replay forgedScore = r;
    forgedScore.score += 10;
    replay::Replay forgedName = r;
    forgedName.name = "Somebody Else";
    replay::Replay forgedLevel = r;
    forgedLevel.level += 1;
    struct {
        const char* what;
        std::string bytes;
        int status;
        const char* says;
    } cases[] = {
        {"empty", "", 400, "empty"},
        {"one byte flipped", flipped, 400, "check sum"},
        {"cut short", good.substr(0, good.size() - 100), 400, "cut short"},
        {"another rules version", withField(good, 10, replay::kRulesVersion + 1, 2), 400, "rules"},
        {"the end's digest forged", withField(good, 24, r.digest ^ 0x100, 8), 422,
         "does not play out as recorded"},
        {"the score claimed forged", replay::encode(forgedScore), 422,
         "does not play out as recorded"},
        {"the name claimed forged", replay::encode(forgedName), 422,
         "does not play out as recorded"},
        {"the level claimed forged", replay::encode(forgedLevel), 422,
         "does not play out as recorded"},
        {"no name entered", corpusFile("two-players-crash-game-over"), 422, "no name"},
        {"left for a new game", corpusFile("fruit-cleared-board-left-for-a-new-game"), 422,
         "no name"},
        {"too large", std::string(128 * 1024 + 1, 'V'), 413, "at most"},
        {"not a replay", "GET / HTTP/1.0\r\n\r\n", 400, "not a replay"},
    };
    for (const auto& c : cases) {
        const scores::Reply reply = service->submit(c.bytes, kNow);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        const json j = json::parse(reply.body);
        ASSERT_TRUE(j.contains("error")) << c.what;
        // The error is the reply's only key, so nothing else about a refused game is told.
        EXPECT_EQ(j.size(), 1u);
        EXPECT_NE(j["error"].get<std::string>().find(c.says), std::string::npos)
            << c.what << ": " << reply.body;
        EXPECT_EQ(j["error"].get<std::string>().find('\n'), std::string::npos);
    }
    for (const char* mode : {"red", "blue", "fruit", "two"}) EXPECT_TRUE(top(mode)["entries"].empty());
    // The untouched file still goes in after all its spoiled copies were refused, so their
    // refusals must not stick to the honest game. It also shows that the cases failed for what was
    // changed in them.
    EXPECT_EQ(service->submit(good, kNow).status, 201);
}

TEST_P(Service, AGameLongerThanTheBudgetIsRefused) {
    scores::Limits l;
    // 600,000 milliseconds, half or less of what the long game plays. The limit is on game time,
    // which the replay fixes, not on how long verifying takes.
    l.budgetMs = 10 * 60'000;
    scores::Service strict(*store, l);
    const scores::Reply r = strict.submit(corpusFile("long-twenty-minutes-name-entered"), kNow);
    EXPECT_EQ(r.status, 422);
    EXPECT_NE(r.body.find("10 game-minutes"), std::string::npos) << r.body;
    EXPECT_EQ(strict.submit(corpusFile("red-past-level-ten-name-entered"), kNow).status, 201);
    // The long game was played with the blue worm, so this is the list it would have entered.
    EXPECT_TRUE(top("blue")["entries"].empty());
}

// The top lists of every mode, as the API gives them.
std::string allTops(scores::Service& s) {
    // Joins the raw bodies, so that one string comparison shows a change in any mode's entries,
    // their order or their text.
    std::string all;
    for (const char* m : {"red", "blue", "fruit", "two"}) all += s.top(m, "all", kNow).body;
    return all;
}

// A forger's value set, the recording begun again from there as the
// recorder lets anyone, and the game's own value put back: the file's start
// holds the forged one.
scores_tests::Forge forgedMidGame(std::function<void(TMainForm&, bool forged)> set) {
    scores_tests::Forge f;
    // set is copied into the hook, because the hook runs long after this function has returned.
    f.midGame = [set](testing_game::Game& g) {
        set(g.form, true);
        g.form.Recording.recordFromHere();
        set(g.form, false);
    };
    return f;
}

TEST_P(Service, AForgedStartIsRefusedAndTheSameGameMadeHonestlyIsStored) {
    // Saved values the forgeries put back.
    static std::int32_t kept = 0;
    // The forgeries all build on game 1, a blue one. One static slot serves every case, since a
    // case's two calls to its setter come within a single midGame hook, and a static needs no
    // capture in the lambdas.
    struct {
        const char* what;
        scores_tests::Forge forge;
    } cases[] = {
        {"score", forgedMidGame([](TMainForm& f, bool on) {
             if (on) kept = f.W.Score, f.W.Score = 2'000'000'000;
         })},
        {"level", forgedMidGame([](TMainForm& f, bool on) {
             // The comma keeps the order: the real level is saved before the forged one overwrites
             // it.
             if (on) kept = f.W.Level, f.W.Level = 1'000'000;
             else f.W.Level = kept;
         })},
        {"lives", forgedMidGame([](TMainForm& f, bool on) {
             if (on) kept = f.W.Lives, f.W.Lives = -5;
             else f.W.Lives = kept;
         })},
        {"worm length", forgedMidGame([](TMainForm& f, bool on) {
             if (on) kept = f.W.WormLength, f.W.WormLength = 100'000;
             else f.W.WormLength = kept;
         })},
        {"obstacle kind", forgedMidGame([](TMainForm& f, bool on) {
             if (on) kept = f.W.Obstacles[0].Kind, f.W.Obstacles[0].Kind = 99;
             else f.W.Obstacles[0].Kind = kept;
         })},
        {"main timer", forgedMidGame([](TMainForm& f, bool on) {
             // The timer is not a field of the world but is reached through the form's context,
             // and its interval goes through its accessors. One millisecond would be far quicker
             // than a normal game.
             tk::Timer& t = f.context().T.MainTimer;
             if (on) kept = t.interval(), t.setInterval(1);
             else t.setInterval(kept);
         })},
        {"direction", forgedMidGame([](TMainForm& f, bool on) {
             if (on) kept = f.W.Direction1, f.W.Direction1 = 7;
             else f.W.Direction1 = kept;
         })},
        // Before the key that starts the game: values the new game does not
        // lay out itself.
        {"low table", {[](testing_game::Game& g) {
                           // This forge fills only atTitle and leaves midGame empty, which play()
                           // skips. The value still fits in 32 bits, whose lowest is
                           // -2,147,483,648.
                           for (std::int32_t& score : g.form.HighScores.scores)
                               score = -2'000'000'000;
                       },
                       {}}},
    };
    const std::string before = allTops(*service);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NamedGame g = scores_tests::playForged(1, c.forge);
        const scores::Reply r = service->submit(g.bytes, kNow);
        // Any 4xx will do, as some forgeries may fail on reading and others on playing. A 5xx
        // would mean the service itself failed on the forged values.
        EXPECT_GE(r.status, 400) << r.body;
        EXPECT_LT(r.status, 500) << r.body;
        EXPECT_EQ(r.body.find('\n'), std::string::npos) << r.body;
        EXPECT_EQ(allTops(*service), before);
        // Sent again, the same line, unplayed.
        const std::uint64_t plays = service->plays();
        EXPECT_EQ(service->submit(g.bytes, kNow).body, r.body);
        EXPECT_EQ(service->plays(), plays);
    }
    // Empty hooks run the same game from the same list of seeds with nothing forged. It is stored,
    // so the refusals above come from the forged values and not from the game itself.
    const NamedGame honest = scores_tests::playForged(1, {});
    const scores::Reply r = service->submit(honest.bytes, kNow);
    EXPECT_EQ(r.status, 201) << r.body;
    EXPECT_EQ(top("blue")["entries"].size(), 1u);
}

// What a start carries over from the player's own program, a higher table
// and the title screen's decoration, changes neither the score nor the name
// entry: the game is stored as the one from a fresh program is.
TEST_P(Service, WhatAStartCarriesOverChangesNeitherScoreNorName) {
    const NamedGame honest = scores_tests::playForged(1, {});
    struct {
        const char* what;
        // Each change is made on the title screen, before the key that starts the recorded game.
        std::function<void(testing_game::Game&)> atTitle;
        // The same seed and inputs as the honest game: the same play. An
        // earlier game draws from the generator, so its next is another.
        bool samePlay = true;
    } cases[] = {
        {"a higher table",
         [](testing_game::Game& g) {
             // The scores run from 200 down to 110 in steps of 10.
             for (std::size_t i = 0; i < 10; ++i) g.form.HighScores.scores[i] = std::int32_t(200 - 10 * i);
         }},
        {"the spider elsewhere, the other way",
         [](testing_game::Game& g) {
             g.form.W.SpiderWalksLeft = !g.form.W.SpiderWalksLeft;
             g.form.SpindelBild2->setLeft(g.form.SpindelBild2->left() + 300);
         }},
        {"a game played before, its name entered",
         [](testing_game::Game& g) {
             // Plays a whole blue game by pressing Down and Up in turn, for at most 3000 ticks,
             // then waits, types a name and confirms it. The waits let the game over and the name
             // entry run their course before the recorded game is started.
             g.key(tk::vk::F2);
             for (int t = 0; t < 3000 && !g.form.GameOverText->visible(); ++t) {
                 g.key(t % 2 ? tk::vk::Up : tk::vk::Down);
                 g.tick();
             }
             g.advance(2000);
             g.type("Before");
             g.advance(500);
             g.key(tk::vk::Return);
             g.advance(3000);
         },
         false},
        {"segments' directions left over",
         [](testing_game::Game& g) {
             for (world::SegmentSlot& k : g.form.W.Worm1) k.Direction = 7;
             for (world::SegmentSlot& k : g.form.W.Worm2) k.Direction = 3;
         }},
        {"the banner's fruit the other way",
         [](testing_game::Game& g) {
             for (world::BannerSlot& b : g.form.W.BannerFoods) b.MovingLeft = !b.MovingLeft;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NamedGame g = scores_tests::playForged(1, {c.atTitle, {}});
        // The change must have reached the file. If the bytes were equal, the case would only
        // submit the honest game again and prove nothing.
        ASSERT_NE(g.bytes, honest.bytes);
        if (c.samePlay) {
            EXPECT_EQ(g.replay.score, honest.replay.score);
            EXPECT_EQ(scores::playDigest(g.replay), scores::playDigest(honest.replay));
        }
        // On a table of its own, so it is played, not found.
        testing_game::ScoreFolder ownFolder;
        // The backends part ways here. Postgres tests share one database, so the service and store
        // on it are closed before its tables are dropped; on later rounds both are already null
        // and the resets do nothing. SQLite simply gets a new file, and ownFolder, declared before
        // own, outlives the store that uses it.
        std::unique_ptr<scores::Store> own;
        if (GetParam() == scores_tests::Backend::Postgres) {
            service.reset();
            store.reset();
            scores_tests::dropPostgresTables();
            own = std::make_unique<scores::PostgresStore>(scores_tests::postgresUri(), 2);
        } else {
            own = std::make_unique<scores::SqliteStore>(ownFolder.path() / "own.db");
        }
        scores::Service s(*own);
        const scores::Reply r = s.submit(g.bytes, kNow);
        EXPECT_EQ(r.status, 201) << r.body;
        // A refused game has no score, name or id to compare, so the loop moves on to the next
        // case after reporting the status.
        if (r.status != 201) continue;
        EXPECT_EQ(json::parse(r.body)["score"], g.replay.score);
        EXPECT_EQ(json::parse(r.body)["name"], honest.name);
        // The id comes from the digest of the play, not from the file's bytes, so the differing
        // start does not give the same play another id.
        EXPECT_EQ(json::parse(r.body)["id"], scores::gameIdOf(scores::playDigest(g.replay)));
    }
}

TEST_P(Service, OnePlayIsOneEntryWhateverItsNameOrPacking) {
    const NamedGame& g = named(0);
    const scores::Reply first = service->submit(g.bytes, kNow);
    ASSERT_EQ(first.status, 201) << first.body;
    const std::string id = json::parse(first.body)["id"];
    // One copy changes only the name claimed, the other only the program's version. Both make
    // different files of the same play, so each must be answered with 200 and the first id. A
    // false name on a play not yet stored is refused instead, as the bad replays above show.
    replay::Replay other = g.replay;
    other.name = "Someone Else";
    replay::Replay repacked = g.replay;
    repacked.programVersion = "9.9.9-repacked";
    for (const replay::Replay& r : {other, repacked}) {
        const std::string bytes = replay::encode(r);
        ASSERT_NE(bytes, g.bytes);
        const scores::Reply again = service->submit(bytes, kNow + 60);
        EXPECT_EQ(again.status, 200) << again.body;
        EXPECT_EQ(json::parse(again.body)["id"], id);
    }
    // Another service on the same store: the play is found there too.
    scores::Service fresh(*store);
    // A new service has seen no submissions itself, so a 200 here can only come from what the
    // store holds.
    EXPECT_EQ(fresh.submit(replay::encode(repacked), kNow).status, 200);
    EXPECT_EQ(top("red")["entries"].size(), 1u);
    // The first submission's name stays; the later copy does not rename the entry.
    EXPECT_EQ(top("red")["entries"][0]["name"], g.name);
}

// SQL on the test's database, as a program of an older schema ran it.
void execute(scores_tests::Backend b, const std::filesystem::path& sqliteFile, const std::string& sql) {
    // sql may hold several statements. PQexec sends them together and returns the last one's
    // result, so the last must be one that yields no rows: a SELECT would give PGRES_TUPLES_OK and
    // fail the check.
    if (b == scores_tests::Backend::Postgres) {
        PGconn* c = PQconnectdb(scores_tests::postgresUri());
        PGresult* r = PQexec(c, sql.c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c) << sql;
        PQclear(r);
        PQfinish(c);
        return;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(sqliteFile.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << sql;
    // SQLite allocates the message, so SQLite has to free it; with no error it is null, which
    // sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_P(Service, AGameStoredBeforePlaysHadDigestsIsStillFoundAndServed) {
    store.reset();
    service.reset();
    if (GetParam() == scores_tests::Backend::Postgres) scores_tests::dropPostgresTables();
    const std::filesystem::path file = folder.path() / "old.db";
    const auto dialect = GetParam() == scores_tests::Backend::Postgres ? scores::schema::Dialect::Postgres
                                                                      : scores::schema::Dialect::Sqlite;
    // The schema as it stood at version 3, and a game stored by its bytes.
    std::string sql = std::string(scores::schema::kCreateVersion) + ";";
    const std::vector<std::string> all = scores::schema::migrations(dialect);
    // Runs just the first three migrations and then records version 3, so that opening the store
    // later finds the remaining steps still to do.
    for (int i = 0; i < 3; ++i) sql += all[std::size_t(i)] + ";";
    sql += "INSERT INTO schema_version (version) VALUES (3);";
    const NamedGame& g = named(0);
    // In this old row the digest is that of the file's bytes and the id is derived from it. Newer
    // rows derive the id from the play, so the two ids of one game differ.
    const std::string digest = scores::sha256Hex(g.bytes);
    const std::string oldId = scores::gameIdOf(digest);
    std::string hex;
    // unsigned char matters: a plain char may be negative, and the shift would then index before
    // the table. Byte 0xAB gives 10 and 11, so "ab".
    for (unsigned char c : g.bytes) {
        static const char* kHex = "0123456789abcdef";
        hex += kHex[c >> 4], hex += kHex[c & 15];
    }
    const std::string blob = GetParam() == scores_tests::Backend::Postgres
                                 ? "decode('" + hex + "', 'hex')"
                                 : "X'" + hex + "'";
    // The values are joined into the SQL unescaped, which works because they are hex digits,
    // numbers and fixed text. The game's real name is not used; the row is called 'Old'.
    sql += "INSERT INTO games (id, digest, mode, score, level, name, game_ms, at, replay) VALUES ('" +
           oldId + "', '" + digest + "', " + std::to_string(g.mode) + ", " +
           std::to_string(g.replay.score) + ", " + std::to_string(g.replay.level) + ", 'Old', 1000, " +
           std::to_string(kNow - 3600) + ", " + blob + ");";
    execute(GetParam(), file, sql);

    // Both arms of the conditional need one type, so each is converted to a pointer to the base.
    // Constructing the store brings the old tables up to date, as the version checked next shows.
    std::unique_ptr<scores::Store> migrated =
        GetParam() == scores_tests::Backend::Postgres
            ? std::unique_ptr<scores::Store>(std::make_unique<scores::PostgresStore>(scores_tests::postgresUri(), 2))
            : std::unique_ptr<scores::Store>(std::make_unique<scores::SqliteStore>(file));
    EXPECT_EQ(migrated->schemaVersion(), 5);
    scores::Service s(*migrated);
    const scores::Reply bytes = s.replay(oldId);
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.body, g.bytes);
    // Its bytes sent again: the game stored before, under its old id.
    const scores::Reply again = s.submit(g.bytes, kNow);
    EXPECT_EQ(again.status, 200) << again.body;
    // The old id proves that the game was found by its bytes. Had it been taken for a new play,
    // the reply would be 201 with an id made from the play.
    EXPECT_EQ(json::parse(again.body)["id"], oldId);
    // A new game is stored beside it under its play's id.
    const scores::Reply fresh = s.submit(named(1).bytes, kNow);
    EXPECT_EQ(fresh.status, 201) << fresh.body;
    EXPECT_EQ(json::parse(fresh.body)["id"], scores::gameIdOf(scores::playDigest(named(1).replay)));
    // Game 0 is red and game 1 blue, so the red list still holds the old entry alone.
    EXPECT_EQ(json::parse(s.top("red", "all", kNow).body)["entries"].size(), 1u);
}

TEST_P(Service, MorePressesInASecondThanAPersonMakesAreRefused) {
    // Presses the game takes and does nothing with: a burst within one tick.
    auto burst = [](int presses) {
        scores_tests::Forge f;
        // No time passes between the presses, so all of them fall within the same second of the
        // game. presses is captured by value, as the hook outlives the call to burst().
        f.midGame = [presses](testing_game::Game& g) {
            for (int i = 0; i < presses; ++i) g.key(tk::vk::Shift);
        };
        return f;
    };
    const scores::Limits l;
    const scores::Reply fast = service->submit(scores_tests::playForged(2, burst(l.pressesPerSecond + 1)).bytes, kNow);
    EXPECT_EQ(fast.status, 422) << fast.body;
    EXPECT_NE(fast.body.find("no person plays so"), std::string::npos) << fast.body;
    // Five below the limit leaves room for the scripted player's own keys in that same second,
    // which count as well.
    const scores::Reply quick = service->submit(scores_tests::playForged(2, burst(l.pressesPerSecond - 5)).bytes, kNow);
    EXPECT_EQ(quick.status, 201) << quick.body;
}

TEST_P(Service, BadQuestionsAreAnsweredWithTheirReason) {
    // A missing period is allowed but a missing mode is not, and an empty period is an error, not
    // the same as a missing one. Mode names must match in case.
    struct {
        std::optional<std::string> mode, period;
        int status;
    } tops[] = {
        {"red", "all", 200},  {"two", "day", 200},    {"fruit", std::nullopt, 200},
        {std::nullopt, "all", 400}, {"green", "all", 400}, {"red", "year", 400},
        {"RED", "all", 400},  {"red", "", 400},
    };
    for (const auto& t : tops) {
        const scores::Reply r = service->top(t.mode, t.period, kNow);
        EXPECT_EQ(r.status, t.status) << t.mode.value_or("-") << " " << t.period.value_or("-");
        if (t.status != 200) {
            EXPECT_TRUE(json::parse(r.body).contains("error"));
        }
    }
    // Malformed ids and ids that name no game get the same 404, including one that looks like a
    // path and one in capital letters.
    for (const char* id : {"", "nope", "0123456789abcdef01234567", "../../etc/passwd",
                           "0123456789ABCDEF01234567"}) {
        const scores::Reply r = service->replay(id);
        EXPECT_EQ(r.status, 404) << id;
        EXPECT_TRUE(json::parse(r.body).contains("error"));
    }
    EXPECT_EQ(service->health().status, 200);
    EXPECT_EQ(service->health().body, "ok\n");
}

// Runs each of the Service tests once for each backend the fixture offers, with the backend's name
// in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, Service, ::testing::ValuesIn(scores_tests::backends()),
                         scores_tests::backendName);

TEST(ServiceText, TimesAndModes) {
    EXPECT_EQ(scores::utcText(kNow), "2026-12-21T13:00:00Z");
    EXPECT_EQ(scores::utcText(0), "1970-01-01T00:00:00Z");
    // Goes from name to mode and back, so the two lookups cannot drift apart for these four.
    for (const char* m : {"red", "blue", "fruit", "two"})
        EXPECT_STREQ(scores::modeName(*scores::modeNamed(m)), m);
    EXPECT_EQ(scores::modeNamed("red"), world::gmRedWorm);
    EXPECT_EQ(scores::modeNamed("two"), world::gmTwoPlayer);
    EXPECT_FALSE(scores::modeNamed("idle"));
}

TEST(RefusedPlays, RemembersAtMostItsCountAndForgetsTheOldestFirst) {
    // With room for three, remembering d pushes out a, the oldest.
    scores::RefusedPlays r(3);
    for (const char* k : {"a", "b", "c", "d"}) r.remember(k, scores::failure(422, k));
    EXPECT_FALSE(r.find("a"));
    for (const char* k : {"b", "c", "d"}) {
        ASSERT_TRUE(r.find(k)) << k;
        EXPECT_EQ(r.find(k)->body, scores::failure(422, k).body);
    }
    // Remembered again, a refusal keeps its first place in the order.
    r.remember("b", scores::failure(422, "again"));
    // b was remembered again just before, yet it is still the one to go when e arrives. Had the
    // second call moved it to the end, c would have been dropped instead.
    r.remember("e", scores::failure(422, "e"));
    EXPECT_FALSE(r.find("b"));
    EXPECT_TRUE(r.find("c") && r.find("d") && r.find("e"));
    // With room for none, remembering is accepted but keeps nothing.
    scores::RefusedPlays none(0);
    none.remember("a", scores::failure(422, "a"));
    EXPECT_FALSE(none.find("a"));
}

} // namespace
