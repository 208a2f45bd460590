#include "apps/scores/SqliteStore.h"

#include "apps/scores/Schema.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace scores {

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw StoreError(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// One prepared statement, its parameters bound by their numbers ($1 ...).
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) fail(db, "cannot prepare");
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int at(int n) {
        char name[16];
        std::snprintf(name, sizeof name, "$%d", n);
        const int i = sqlite3_bind_parameter_index(s_, name);
        if (i == 0) fail(db_, "no parameter $" + std::to_string(n));
        return i;
    }
    Statement& bind(int n, std::int64_t v) {
        check(sqlite3_bind_int64(s_, at(n), v));
        return *this;
    }
    Statement& bind(int n, const std::string& v) {
        check(sqlite3_bind_text(s_, at(n), v.data(), int(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& blob(int n, const std::string& v) {
        check(sqlite3_bind_blob(s_, at(n), v.data(), int(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(db_, "cannot run a statement");
    }
    std::int64_t integer(int col) { return sqlite3_column_int64(s_, col); }
    std::string text(int col) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s_, col));
        return p ? std::string(p, std::size_t(sqlite3_column_bytes(s_, col))) : std::string();
    }

  private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail(db_, "cannot bind");
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// A transaction rolled back unless committed.
class Transaction {
  public:
    Transaction(sqlite3* db, const char* begin) : db_(db) {
        if (sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(db, "cannot begin");
    }
    ~Transaction() {
        if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(db_, "cannot commit");
        open_ = false;
    }

  private:
    sqlite3* db_;
    bool open_ = true;
};

std::int32_t rankOf(sqlite3* db, const Placed& p) {
    Statement s(db, schema::kRank);
    s.bind(1, p.mode).bind(2, p.score).bind(3, p.at).bind(4, p.id);
    s.step();
    return std::int32_t(s.integer(0));
}

} // namespace

SqliteStore::SqliteStore(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open " + file.string() + ": " + why);
    }
    try {
        // Another process on the same file waits its turn rather than failing.
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=WAL");
        // A game answered as stored is on the disk, even if the machine stops.
        exec("PRAGMA synchronous=FULL");
        migrate();
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

void SqliteStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string why = err ? err : "failed";
        sqlite3_free(err);
        throw StoreError(std::string("cannot run ") + sql + ": " + why);
    }
}

void SqliteStore::migrate() {
    // IMMEDIATE: one process migrates, another opening at once waits.
    Transaction t(db_, "BEGIN IMMEDIATE");
    exec(schema::kCreateVersion);
    std::int64_t have = 0;
    {
        Statement s(db_, schema::kReadVersion);
        if (s.step()) have = s.integer(0);
    }
    const std::vector<std::string> all = schema::migrations(schema::Dialect::Sqlite);
    if (have > std::int64_t(all.size()))
        throw StoreError("the database's schema (" + std::to_string(have) +
                         ") is newer than this program's (" + std::to_string(all.size()) + ")");
    for (std::size_t n = std::size_t(have); n < all.size(); ++n) exec(all[n].c_str());
    if (std::size_t(have) < all.size()) {
        exec(schema::kClearVersion);
        Statement s(db_, schema::kWriteVersion);
        s.bind(1, std::int64_t(all.size()));
        s.step();
    }
    t.commit();
}

std::optional<Placed> SqliteStore::findLocked(const std::string& play, const std::string& digest) {
    Statement s(db_, schema::kFind);
    s.bind(1, play).bind(2, digest);
    if (!s.step()) return std::nullopt;
    Placed p;
    p.id = s.text(0);
    p.mode = std::int32_t(s.integer(1));
    p.score = std::int32_t(s.integer(2));
    p.level = std::int32_t(s.integer(3));
    p.name = s.text(4);
    p.at = s.integer(5);
    p.rank = rankOf(db_, p);
    return p;
}

Placed SqliteStore::add(const GameRecord& g) {
    std::lock_guard lock(m_);
    Transaction t(db_, "BEGIN IMMEDIATE");
    {
        Statement s(db_, schema::kInsert);
        s.bind(1, g.id).bind(2, g.digest).bind(3, g.mode).bind(4, g.score).bind(5, g.level);
        s.bind(6, g.name).bind(7, g.gameMs).bind(8, g.at).blob(9, g.replay).bind(10, g.play);
        s.step();
    }
    const bool fresh = sqlite3_changes(db_) == 1;
    std::optional<Placed> p = findLocked(g.play, g.digest);
    if (!p) throw StoreError("a game stored is not found again");
    t.commit();
    p->fresh = fresh;
    return *p;
}

std::optional<Placed> SqliteStore::find(const std::string& digest) {
    std::lock_guard lock(m_);
    Transaction t(db_, "BEGIN");
    std::optional<Placed> p = findLocked(digest, digest);
    t.commit();
    return p;
}

std::vector<TopEntry> SqliteStore::top(std::int32_t mode, std::int64_t since, int count) {
    std::lock_guard lock(m_);
    Statement s(db_, schema::kTop);
    s.bind(1, mode).bind(2, since).bind(3, count);
    std::vector<TopEntry> out;
    while (s.step()) {
        TopEntry e;
        e.id = s.text(0);
        e.name = s.text(1);
        e.score = std::int32_t(s.integer(2));
        e.level = std::int32_t(s.integer(3));
        e.at = s.integer(4);
        out.push_back(std::move(e));
    }
    return out;
}

std::optional<std::string> SqliteStore::replay(const std::string& id) {
    std::lock_guard lock(m_);
    Statement s(db_, schema::kReplay);
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

bool SqliteStore::alive() {
    std::lock_guard lock(m_);
    try {
        Statement s(db_, schema::kReadVersion);
        return s.step();
    } catch (const StoreError&) {
        return false;
    }
}

int SqliteStore::schemaVersion() {
    std::lock_guard lock(m_);
    Statement s(db_, schema::kReadVersion);
    s.step();
    return int(s.integer(0));
}

} // namespace scores
