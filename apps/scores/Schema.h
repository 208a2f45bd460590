#pragma once
// The table's schema as numbered migrations, and the queries, in the SQL
// that SQLite and PostgreSQL both read. Parameters are $1, $2 ... numbered
// in the order they first appear, so SQLite's named parameters bind by the
// same numbers.
#include <string>
#include <vector>

namespace scores::schema {

enum class Dialect { Sqlite, Postgres };

// Migration n (from 1) is migrations(d)[n - 1]: each applied once, in
// order, with schema_version raised in the same transaction.
std::vector<std::string> migrations(Dialect d);

inline constexpr const char* kCreateVersion =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
inline constexpr const char* kReadVersion = "SELECT COALESCE(MAX(version), 0) FROM schema_version";
inline constexpr const char* kClearVersion = "DELETE FROM schema_version";
inline constexpr const char* kWriteVersion = "INSERT INTO schema_version (version) VALUES ($1)";

// One row /healthz writes and reads back: proof that the database takes a
// write now. Made with schema_version, outside the numbered migrations: it
// holds nothing of the table's.
inline constexpr const char* kCreateHealth =
    "CREATE TABLE IF NOT EXISTS health (id INTEGER PRIMARY KEY, checks BIGINT NOT NULL, at BIGINT NOT NULL)";
inline constexpr const char* kWriteHealth =
    "INSERT INTO health (id, checks, at) VALUES (1, 1, $1) "
    "ON CONFLICT (id) DO UPDATE SET checks = health.checks + 1, at = excluded.at";
inline constexpr const char* kReadHealth = "SELECT checks, at FROM health WHERE id = 1";

// The id is the digest's front, so a clash on either is the same game: no
// conflict target, or PostgreSQL would raise the id's clash between two
// processes inserting at once.
inline constexpr const char* kInsert =
    "INSERT INTO games (id, digest, mode, score, level, name, game_ms, at, replay, play) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT DO NOTHING";
inline constexpr const char* kFind =
    "SELECT id, mode, score, level, name, at FROM games WHERE play = $1 OR digest = $2";
// The place of a game among all of its mode: one more than those above it.
inline constexpr const char* kRank =
    "SELECT COUNT(*) + 1 FROM games WHERE mode = $1 AND (score > $2 OR (score = $2 AND "
    "(at < $3 OR (at = $3 AND id < $4))))";
inline constexpr const char* kTop =
    "SELECT id, name, score, level, at FROM games WHERE mode = $1 AND at >= $2 "
    "ORDER BY score DESC, at ASC, id ASC LIMIT $3";
inline constexpr const char* kReplay = "SELECT replay FROM games WHERE id = $1";

} // namespace scores::schema
