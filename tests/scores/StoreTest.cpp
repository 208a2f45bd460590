// The table's storage, the same cases on SQLite and PostgreSQL: the schema
// made once and kept, a game stored once by its digest, ranks and the top
// with their ties, the replay's bytes as they came.
#include "tests/scores/StoreFixture.h"

#include "apps/scores/Schema.h"

#include <sqlite3.h>

namespace {

using scores::GameRecord;
using scores_tests::StoreTest;

// The digest, play, name and replay all derive from the id, so different ids make different games
// and the same id makes the same game again. The level is a whole-number division: 300 gives 3,
// which the ranks test checks.
GameRecord game(const std::string& id, std::int32_t mode, std::int32_t score, std::int64_t at) {
    GameRecord g;
    g.id = id;
    g.digest = "digest-" + id;
    g.play = "play-" + id;
    g.mode = mode;
    g.score = score;
    g.level = score / 100;
    g.name = "Name " + id;
    g.gameMs = 1000;
    g.at = at;
    g.replay = "V4REPLAY " + id;
    return g;
}

TEST_P(StoreTest, TheSchemaIsMadeOnceAndKeptAcrossOpenings) {
    const std::size_t latest = scores::schema::migrations(scores::schema::Dialect::Sqlite).size();
    // The version is compared with the SQLite count below whichever backend runs, so both lists
    // must be equally long.
    ASSERT_EQ(latest, scores::schema::migrations(scores::schema::Dialect::Postgres).size());
    {
        auto s = open();
        EXPECT_EQ(s->schemaVersion(), int(latest));
        EXPECT_NO_THROW(s->checkHealth(20));
        // The version alone would look the same if the tables were made anew; this row, read back
        // after the block has ended and the store is opened again, shows they were kept.
        s->add(game("a", 1, 500, 10));
    }
    auto again = open();
    EXPECT_EQ(again->schemaVersion(), int(latest));
    ASSERT_TRUE(again->find("digest-a"));
    EXPECT_EQ(again->find("digest-a")->score, 500);
}

TEST_P(StoreTest, TheSameDigestIsStoredOnce) {
    auto s = open();
    const scores::Placed first = s->add(game("a", 1, 500, 10));
    EXPECT_TRUE(first.fresh);
    // The same game again, even claiming another time and name: the first
    // is what stays.
    GameRecord again = game("a", 1, 500, 99);
    again.name = "Other";
    // Only the time and name differ, so the digest matches, and the answer carries the stored
    // row's 10 and "Name a".
    const scores::Placed second = s->add(again);
    EXPECT_FALSE(second.fresh);
    EXPECT_EQ(second.id, "a");
    EXPECT_EQ(second.at, 10);
    EXPECT_EQ(second.name, "Name a");
    EXPECT_EQ(s->top(1, 0, 10).size(), 1u);
    EXPECT_FALSE(s->find("digest-none"));
}

TEST_P(StoreTest, RanksGoByScoreThenTheEarlierWithinAMode) {
    auto s = open();
    struct {
        const char* id;
        std::int32_t mode, score;
        std::int64_t at;
    } stored[] = {
        {"a", 1, 300, 50}, {"b", 1, 500, 60}, {"c", 1, 300, 40}, {"d", 2, 900, 10},
        {"e", 1, 300, 40}, // tied in score and time with c: the id decides
    };
    // In mode 1, b leads with 500. Of the three at 300, c and e at time 40 come before a at 50,
    // and c before e by id. The 900 of d counts only in mode 2, where it is first.
    for (const auto& g : stored) s->add(game(g.id, g.mode, g.score, g.at));
    const std::pair<const char*, int> ranks[] = {{"b", 1}, {"c", 2}, {"e", 3}, {"a", 4}, {"d", 1}};
    for (const auto& [id, rank] : ranks) {
        const auto p = s->find(std::string("digest-") + id);
        ASSERT_TRUE(p) << id;
        EXPECT_EQ(p->rank, rank) << id;
    }
    const std::vector<scores::TopEntry> top = s->top(1, 0, 10);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].id, "b");
    EXPECT_EQ(top[1].id, "c");
    EXPECT_EQ(top[2].id, "e");
    EXPECT_EQ(top[3].id, "a");
    EXPECT_EQ(top[3].name, "Name a");
    EXPECT_EQ(top[3].level, 3);
    EXPECT_EQ(top[3].at, 50);
}

TEST_P(StoreTest, TheTopKeepsToItsPeriodAndCount) {
    auto s = open();
    // Scores run from 0 to 1400 at times 1000 to 1014, so the best ten end at 500.
    for (int i = 0; i < 15; ++i) s->add(game(std::to_string(100 + i), 3, 100 * i, 1000 + i));
    const std::vector<scores::TopEntry> ten = s->top(3, 0, 10);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.front().score, 1400);
    EXPECT_EQ(ten.back().score, 500);
    // Since 1010: the five last only, the best first.
    const std::vector<scores::TopEntry> recent = s->top(3, 1010, 10);
    ASSERT_EQ(recent.size(), 5u);
    EXPECT_EQ(recent.front().score, 1400);
    EXPECT_EQ(recent.back().score, 1000);
    EXPECT_TRUE(s->top(4, 0, 10).empty());
}

TEST_P(StoreTest, AReplayComesBackAsItsBytes) {
    auto s = open();
    GameRecord g = game("z", 2, 10, 1);
    // The length is given because the bytes hold a NUL, at which a plain C string would end after
    // "V4".
    g.replay = std::string("V4\0\xff\x80 bytes", 11);
    g.name = "<script>\xc3\x85</script>";
    s->add(g);
    EXPECT_EQ(s->replay("z"), g.replay);
    EXPECT_EQ(s->top(2, 0, 1).at(0).name, g.name);
    EXPECT_FALSE(s->replay("y"));
    // A name that is SQL stays a name.
    g = game("q'; DROP TABLE games; --", 2, 5, 1);
    // The quote sits in the id, digest, play, name and replay alike; two rows in mode 2 afterwards
    // show the table still stands.
    s->add(g);
    EXPECT_EQ(s->top(2, 0, 10).size(), 2u);
    EXPECT_EQ(s->replay(g.id), g.replay);
}

TEST_P(StoreTest, ASchemaNewerThanTheProgramIsRefused) {
    // Makes the schema first, so that there is a version row to raise from outside the store.
    open();
    if (GetParam() == scores_tests::Backend::Postgres) {
        PGconn* c = PQconnectdb(scores_tests::postgresUri());
        PQclear(PQexec(c, "UPDATE schema_version SET version = 99"));
        PQfinish(c);
    } else {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder.path() / "scores.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    try {
        open();
        // Reached only when the opening did not throw.
        ADD_FAILURE() << "opened";
    } catch (const scores::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::ValuesIn(scores_tests::backends()),
                         scores_tests::backendName);

TEST(SqliteStore, AFileThatCannotBeOpenedIsSaid) {
    // SQLite creates a missing file but not a missing folder, so this opening has to fail.
    EXPECT_THROW(scores::SqliteStore("/nonexistent-folder/scores.db"), scores::StoreError);
}

} // namespace
