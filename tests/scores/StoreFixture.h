// The stores under test: SQLite in a folder of the test's own, always, and
// PostgreSQL where VINDLE_SCORES_POSTGRES names a database the test may
// empty (the PostgreSQL run, tests/scores/postgres.sh, starts one).
#pragma once

#include "apps/scores/PostgresStore.h"
#include "apps/scores/SqliteStore.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace scores_tests {

enum class Backend { Sqlite, Postgres };

inline const char* postgresUri() { return std::getenv("VINDLE_SCORES_POSTGRES"); }

inline std::string backendName(const ::testing::TestParamInfo<Backend>& i) {
    return i.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// Every backend this run can reach.
inline std::vector<Backend> backends() {
    std::vector<Backend> b{Backend::Sqlite};
    if (postgresUri()) b.push_back(Backend::Postgres);
    return b;
}

// Empties the PostgreSQL database: each test starts with no schema.
inline void dropPostgresTables() {
    PGconn* c = PQconnectdb(postgresUri());
    ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    PQclear(PQexec(c, "SET client_min_messages = warning"));
    PGresult* r = PQexec(c, "DROP TABLE IF EXISTS games, schema_version, health");
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
}

class StoreTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres) dropPostgresTables();
    }
    // A store on the same database each call: opening again is a restart.
    std::unique_ptr<scores::Store> open() {
        if (GetParam() == Backend::Postgres)
            return std::make_unique<scores::PostgresStore>(postgresUri(), 4);
        return std::make_unique<scores::SqliteStore>(folder.path() / "scores.db");
    }
    testing_game::ScoreFolder folder;
};

} // namespace scores_tests
