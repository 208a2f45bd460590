/*
 * Picks the kind of store from how the database text begins, case included; connections matters to
 * PostgreSQL alone, and the caller owns the store returned.
 */
#include "apps/scores/OpenStore.h"

#include "apps/scores/PostgresStore.h"
#include "apps/scores/SqliteStore.h"

namespace scores {

bool namesPostgres(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> openStore(const std::string& database, int connections) {
    if (namesPostgres(database)) return std::make_unique<PostgresStore>(database, connections);
    return std::make_unique<SqliteStore>(database);
}

} // namespace scores
