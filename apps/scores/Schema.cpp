#include "apps/scores/Schema.h"

namespace scores::schema {

std::vector<std::string> migrations(Dialect d) {
    const std::string bytes = d == Dialect::Sqlite ? "BLOB" : "BYTEA";
    return {
        // 1: the games. The digest of the replay's bytes is unique, so the
        // same game sent twice, to any process, is stored once.
        "CREATE TABLE games ("
        " id TEXT PRIMARY KEY,"
        " digest TEXT NOT NULL UNIQUE,"
        " mode INTEGER NOT NULL,"
        " score INTEGER NOT NULL,"
        " level INTEGER NOT NULL,"
        " name TEXT NOT NULL,"
        " game_ms BIGINT NOT NULL,"
        " at BIGINT NOT NULL,"
        " replay " + bytes + " NOT NULL)",
        // 2: the top of a mode, and a game's rank in it.
        "CREATE INDEX games_by_rank ON games (mode, score DESC, at, id)",
        // 3: a mode's games of the last day or week.
        "CREATE INDEX games_by_time ON games (mode, at)",
        // 4: the digest of the play (the generator and the events), whatever
        // the name, the program or the packing: one play, one entry. Games
        // stored before it have none, and are still found by their bytes.
        "ALTER TABLE games ADD COLUMN play TEXT",
        // 5: one game a play.
        "CREATE UNIQUE INDEX games_by_play ON games (play)",
    };
}

} // namespace scores::schema
