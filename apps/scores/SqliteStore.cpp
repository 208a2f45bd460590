#include "apps/scores/SqliteStore.h"

#include "apps/scores/Schema.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace scores {

namespace {

// Another process on the file holds, just now, the lock this one needs.
struct Busy : StoreError {
    using StoreError::StoreError;
};

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    std::string why = what + ": " + (db ? sqlite3_errmsg(db) : "no database");
    // A disk's refusal says why: "disk I/O error" alone does not.
    if (const int e = db ? sqlite3_system_errno(db) : 0; e != 0 &&
        (sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR)
        why += std::string(" (") + std::strerror(e) + ")";
    const int code = db ? sqlite3_extended_errcode(db) & 0xff : SQLITE_ERROR;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw Busy(why);
    throw StoreError(why);
}

// Processes starting together on a fresh file: setting WAL mode, and a
// transaction that finds the file in recovery, are answered "busy" at once,
// without the busy timeout's wait. Each is tried again until one gets through.
template <class F> void untilFree(F&& f) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int attempt = 0;; ++attempt) {
        try {
            f();
            return;
        } catch (const Busy&) {
            if (std::chrono::steady_clock::now() > deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt % 16));
    }
}

// One prepared statement, its parameters bound by their numbers ($1 ...).
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // If this fails the destructor does not run, but SQLite leaves s_ null on error, so
        // nothing is leaked.
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) fail(db, "cannot prepare");
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // To SQLite "$2" is a name, so its index is looked up. A name used twice, as $2 is in kRank,
    // has one index and is bound once.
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
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string need not outlive
        // the call.
        check(sqlite3_bind_text(s_, at(n), v.data(), int(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // Separate from bind() so the value is stored as a BLOB, not as text.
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
        // Reads text and blobs alike, by length, so zero bytes in a replay survive. The pointer is
        // null for NULL or an empty blob and dies with the next step, hence the copy.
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
    // A BEGIN that fails throws before the object exists, so no ROLLBACK follows it.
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
        // Cleared only after COMMIT succeeds; if it fails, the destructor still rolls back.
        open_ = false;
    }

  private:
    sqlite3* db_;
    bool open_ = true;
};

// Games strictly ahead, plus one: higher score first, then earlier time, then smaller id. With
// 900, 700 and a later 700, the last is third. The game must already be in the table only for its
// rank to be a real place; it never counts itself.
std::int32_t rankOf(sqlite3* db, const Placed& p) {
    Statement s(db, schema::kRank);
    s.bind(1, p.mode).bind(2, p.score).bind(3, p.at).bind(4, p.id);
    // COUNT(*) yields a row even when nothing matches, so the result of step() needs no check.
    s.step();
    return std::int32_t(s.integer(0));
}

} // namespace

SqliteStore::SqliteStore(const std::filesystem::path& file) : file_(file), log_(file.string() + "-wal") {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open " + file.string() + ": " + why);
    }
    try {
        // Another process on the same file waits its turn rather than failing.
        sqlite3_busy_timeout(db_, 5000);
        untilFree([this] { journalInWal(); });
        // A game answered as stored is on the disk, even if the machine stops.
        exec("PRAGMA synchronous=FULL");
        untilFree([this] { migrate(); });
        identify();
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

void SqliteStore::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db_, std::string("cannot run ") + sql);
}

void SqliteStore::journalInWal() {
    Statement s(db_, "PRAGMA journal_mode=WAL");
    const std::string mode = s.step() ? s.text(0) : std::string();
    if (mode != "wal")
        throw StoreError("the database cannot keep a write-ahead log (its journal is '" + mode + "')");
}

void SqliteStore::migrate() {
    // IMMEDIATE: one process migrates, another opening at once waits, then
    // reads the version the first wrote and has nothing to do.
    Transaction t(db_, "BEGIN IMMEDIATE");
    exec(schema::kCreateVersion);
    exec(schema::kCreateHealth);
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

std::optional<SqliteStore::Identity> SqliteStore::identityAt(const std::filesystem::path& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return Identity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw StoreError("cannot look at " + path.string() + ": " + std::strerror(errno));
}

void SqliteStore::identify() {
    // The log is open by now, and stays the same file while this
    // connection is: only the last to close a database deletes its log.
    const auto file = identityAt(file_), log = identityAt(log_);
    if (!file || !log) throw StoreError("the database " + file_.string() + " went while it was opened");
    fileId_ = *file;
    logId_ = *log;
    // And the file at the path is the one SQLite holds.
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved)
        throw StoreError("the database " + file_.string() + " was replaced while it was opened");
}

std::string SqliteStore::whatChanged() const {
    const struct {
        const std::filesystem::path& path;
        Identity id;
        const char* what;
    } files[] = {{file_, fileId_, "the database"}, {log_, logId_, "the database's log"}};
    for (const auto& f : files) {
        const auto now = identityAt(f.path);
        if (!now) return std::string(f.what) + " " + f.path.string() + " was deleted";
        if (*now != f.id)
            return std::string(f.what) + " " + f.path.string() + " was replaced by another file";
    }
    return {};
}

void SqliteStore::stillTheSame() {
    if (!lost_.empty()) throw StoreError(lost_);
    if (const std::string what = whatChanged(); !what.empty()) lose(what);
}

void SqliteStore::lose(const std::string& what) {
    const std::string kept = rescue();
    closeLost();
    lost_ = what + " under the service; " + kept +
            "; no game is taken until the service is started again on its database";
    throw StoreError(lost_);
}

std::string SqliteStore::rescue() {
    // The open file still holds every game answered as stored: they are
    // copied out beside it, under a name of their own, never over the path.
    char stamp[32];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    std::filesystem::path to;
    for (int n = 0;; ++n) {
        char name[80];
        std::snprintf(name, sizeof name, n ? ".rescued-%s-%d-%d" : ".rescued-%s-%d", stamp, int(getpid()), n);
        to = file_;
        to += name;
        std::error_code e;
        if (!std::filesystem::exists(to, e) && !e) break;
        if (n == 100) return "the games it held cannot be copied out (no free name)";
    }
    sqlite3* out = nullptr;
    std::string why;
    if (sqlite3_open_v2(to.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = out ? sqlite3_errmsg(out) : "out of memory";
    } else if (sqlite3_backup* b = sqlite3_backup_init(out, "main", db_, "main"); !b) {
        why = sqlite3_errmsg(out);
    } else {
        const int rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) why = sqlite3_errmsg(out);
    }
    if (sqlite3_close(out) != SQLITE_OK && why.empty()) why = "cannot close the copy";
    if (!why.empty()) {
        std::error_code e;
        std::filesystem::remove(to, e);
        return "the games it held cannot be copied out to " + to.string() + " (" + why + ")";
    }
    return "the games it held are copied to " + to.string();
}

void SqliteStore::closeLost() {
    // The last connection's close deletes the log by its name: a log at
    // that name now is another file's, and is left alone.
    std::optional<Identity> log;
    try {
        log = identityAt(log_);
    } catch (const StoreError&) {
    }
    if (log != logId_) {
        int keep = 1;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    }
    sqlite3_close(db_);
    db_ = nullptr;
    // SQLite folds nothing into a file it cannot find again, and leaves its
    // log as it was: the next to open the path would read this file's pages
    // into whatever file is there now. They are copied out already; a log at
    // the path that is still this one's is emptied.
    const int fd = open(log_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && Identity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)} == logId_ &&
        ftruncate(fd, 0) == 0)
        fsync(fd);
    close(fd);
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
    stillTheSame();
    std::optional<Placed> p;
    {
        Transaction t(db_, "BEGIN IMMEDIATE");
        {
            Statement s(db_, schema::kInsert);
            s.bind(1, g.id).bind(2, g.digest).bind(3, g.mode).bind(4, g.score).bind(5, g.level);
            s.bind(6, g.name).bind(7, g.gameMs).bind(8, g.at).blob(9, g.replay).bind(10, g.play);
            s.step();
        }
        const bool fresh = sqlite3_changes(db_) == 1;
        p = findLocked(g.play, g.digest);
        if (!p) throw StoreError("a game stored is not found again");
        t.commit();
        p->fresh = fresh;
    }
    // A file deleted while the game was written took the game with it: it
    // is not answered as kept.
    stillTheSame();
    return *p;
}

std::optional<Placed> SqliteStore::find(const std::string& digest) {
    std::lock_guard lock(m_);
    stillTheSame();
    Transaction t(db_, "BEGIN");
    std::optional<Placed> p = findLocked(digest, digest);
    t.commit();
    return p;
}

std::vector<TopEntry> SqliteStore::top(std::int32_t mode, std::int64_t since, int count) {
    std::lock_guard lock(m_);
    stillTheSame();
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
    stillTheSame();
    Statement s(db_, schema::kReplay);
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

void SqliteStore::checkHealth(std::int64_t now) {
    std::lock_guard lock(m_);
    stillTheSame();
    {
        Transaction t(db_, "BEGIN IMMEDIATE");
        {
            Statement s(db_, schema::kWriteHealth);
            s.bind(1, now);
            s.step();
        }
        Statement s(db_, schema::kReadHealth);
        if (!s.step() || s.integer(1) != now) throw StoreError("the health row written is not read back");
        t.commit();
    }
    stillTheSame();
}

int SqliteStore::schemaVersion() {
    std::lock_guard lock(m_);
    stillTheSame();
    Statement s(db_, schema::kReadVersion);
    s.step();
    return int(s.integer(0));
}

} // namespace scores
