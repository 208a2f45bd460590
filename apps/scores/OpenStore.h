#pragma once
// The store a --database names: postgresql://... or postgres://... for
// PostgreSQL, anything else a SQLite file.
#include "apps/scores/Store.h"

#include <memory>
#include <string>

namespace scores {

bool namesPostgres(const std::string& database);
std::unique_ptr<Store> openStore(const std::string& database, int connections);

} // namespace scores
