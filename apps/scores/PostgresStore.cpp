#include "apps/scores/PostgresStore.h"

#include "apps/scores/Schema.h"

#include <libpq-fe.h>

#include <array>
#include <memory>

namespace scores {

namespace {

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// A parameter as text, or as raw bytes.
struct Param {
    std::string value;
    bool binary = false;
};
Param text(std::string v) { return {std::move(v), false}; }
Param number(std::int64_t v) { return {std::to_string(v), false}; }
Param bytes(std::string v) { return {std::move(v), true}; }

// libpq's message as one line of the log.
std::string oneLine(std::string why) {
    for (char& ch : why)
        if (ch == '\n' || ch == '\t' || ch == '\r') ch = ' ';
    while (!why.empty() && why.back() == ' ') why.pop_back();
    std::string out;
    for (char ch : why)
        if (ch != ' ' || out.empty() || out.back() != ' ') out += ch;
    return out;
}

Result run(pg_conn* c, const char* sql, const std::vector<Param>& params = {},
           bool binaryResult = false) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const Param& p : params) {
        values.push_back(p.value.data());
        lengths.push_back(int(p.value.size()));
        formats.push_back(p.binary ? 1 : 0);
    }
    Result r(PQexecParams(c, sql, int(params.size()), nullptr, values.data(), lengths.data(),
                          formats.data(), binaryResult ? 1 : 0));
    const ExecStatusType s = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
        throw StoreError("PostgreSQL: " + oneLine(PQerrorMessage(c)));
    }
    return r;
}

std::string field(const Result& r, int row, int col) {
    return std::string(PQgetvalue(r.get(), row, col), std::size_t(PQgetlength(r.get(), row, col)));
}
std::int64_t integer(const Result& r, int row, int col) { return std::stoll(field(r, row, col)); }

// A transaction on one connection, rolled back unless committed.
class Transaction {
  public:
    explicit Transaction(pg_conn* c) : c_(c) { run(c_, "BEGIN"); }
    ~Transaction() {
        // Not through run, which could throw out of a destructor, often while another exception is
        // already on its way.
        if (open_) PQclear(PQexec(c_, "ROLLBACK"));
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        run(c_, "COMMIT");
        // Reached only once COMMIT went through; if run throws, the destructor still sends
        // ROLLBACK.
        open_ = false;
    }

  private:
    pg_conn* c_;
    bool open_ = true;
};

std::optional<Placed> findOn(pg_conn* c, const std::string& play, const std::string& digest) {
    const Result r = run(c, schema::kFind, {text(play), text(digest)});
    if (PQntuples(r.get()) == 0) return std::nullopt;
    Placed p;
    p.id = field(r, 0, 0);
    p.mode = std::int32_t(integer(r, 0, 1));
    p.score = std::int32_t(integer(r, 0, 2));
    p.level = std::int32_t(integer(r, 0, 3));
    p.name = field(r, 0, 4);
    p.at = integer(r, 0, 5);
    const Result rank = run(c, schema::kRank,
                            {number(p.mode), number(p.score), number(p.at), text(p.id)});
    p.rank = std::int32_t(integer(rank, 0, 0));
    return p;
}

} // namespace

// One connection held for one request; a connection that failed goes back
// as broken, and the next request makes a new one.
class PostgresStore::Lease {
  public:
    explicit Lease(PostgresStore& s) : s_(s), c_(s.take()) {}
    ~Lease() { s_.give(c_, healthy_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pg_conn* get() const { return c_; }
    // Whether the connection itself failed, not only what it was asked.
    bool broken() const { return PQstatus(c_) != CONNECTION_OK; }
    template <class F> auto operator()(F&& f) {
        try {
            return f(c_);
        } catch (...) {
            healthy_ = !broken() && PQtransactionStatus(c_) == PQTRANS_IDLE;
            throw;
        }
    }

  private:
    PostgresStore& s_;
    pg_conn* c_;
    bool healthy_ = true;
};

// Every call is one transaction whose second running changes nothing a
// first left (a game is stored once by its digest, whichever commit got
// through), so one that met a broken connection runs once more on a new one.
template <class F> auto PostgresStore::withConnection(F&& f) {
    for (int attempt = 0;; ++attempt) {
        Lease l(*this);
        try {
            return l(f);
        } catch (const StoreError&) {
            if (!l.broken() || attempt > 0) throw;
        }
        // The others idle beside it went the same way.
        dropIdle();
    }
}

// At least one connection is allowed, since with most_ at 0 take would wait for ever.
PostgresStore::PostgresStore(std::string uri, int connections)
    : uri_(std::move(uri)), most_(std::size_t(connections < 1 ? 1 : connections)) {
    try {
        migrate();
    } catch (...) {
        // No destructor for a store never made: its connection goes here.
        for (pg_conn* c : idle_) PQfinish(c);
        throw;
    }
}

PostgresStore::~PostgresStore() {
    for (pg_conn* c : idle_) PQfinish(c);
}

pg_conn* PostgresStore::connect() {
    // A server that does not answer is given up on, unless the URI says
    // otherwise (its own connect_timeout comes after, and wins).
    const char* const keys[] = {"connect_timeout", "dbname", nullptr};
    const char* const values[] = {"5", uri_.c_str(), nullptr};
    pg_conn* c = PQconnectdbParams(keys, values, 1);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        const std::string why = oneLine(c ? PQerrorMessage(c) : "out of memory");
        PQfinish(c);
        throw StoreError("cannot connect to PostgreSQL: " + why);
    }
    // Warnings of the schema's IF NOT EXISTS are not the players' business.
    PQclear(PQexec(c, "SET client_min_messages = warning"));
    return c;
}

pg_conn* PostgresStore::take() {
    std::unique_lock lock(m_);
    freed_.wait(lock, [this] { return !idle_.empty() || open_ < most_; });
    if (!idle_.empty()) {
        pg_conn* c = idle_.back();
        idle_.pop_back();
        return c;
    }
    // The place is counted before the lock is let go, so a slow connect neither holds up other
    // threads nor lets them pass most_. With most_ 4 and open_ 3, this thread makes it 4 and the
    // next one waits.
    ++open_;
    lock.unlock();
    try {
        return connect();
    } catch (...) {
        lock.lock();
        // Without this each failed connect would cost the pool a place for good. The thread woken
        // may try a connection of its own.
        --open_;
        freed_.notify_one();
        throw;
    }
}

void PostgresStore::give(pg_conn* c, bool healthy) {
    std::lock_guard lock(m_);
    if (healthy && PQstatus(c) == CONNECTION_OK) {
        idle_.push_back(c);
    } else {
        PQfinish(c);
        --open_;
    }
    // Both branches leave something to take, an idle connection or a free place, so one waiter is
    // woken either way.
    freed_.notify_one();
}

void PostgresStore::dropIdle() {
    std::lock_guard lock(m_);
    for (pg_conn* c : idle_) PQfinish(c);
    open_ -= idle_.size();
    idle_.clear();
    freed_.notify_all();
}

void PostgresStore::migrate() {
    withConnection([](pg_conn* c) {
        Transaction t(c);
        // One process migrates at a time; the others find it done.
        run(c, "SELECT pg_advisory_xact_lock(4444001)");
        run(c, schema::kCreateVersion);
        run(c, schema::kCreateHealth);
        const std::int64_t have = integer(run(c, schema::kReadVersion), 0, 0);
        const std::vector<std::string> all = schema::migrations(schema::Dialect::Postgres);
        if (have > std::int64_t(all.size()))
            throw StoreError("the database's schema (" + std::to_string(have) +
                             ") is newer than this program's (" + std::to_string(all.size()) + ")");
        for (std::size_t n = std::size_t(have); n < all.size(); ++n) run(c, all[n].c_str());
        if (std::size_t(have) < all.size()) {
            run(c, schema::kClearVersion);
            run(c, schema::kWriteVersion, {number(std::int64_t(all.size()))});
        }
        t.commit();
        return 0;
    });
}

Placed PostgresStore::add(const GameRecord& g) {
    return withConnection([&g](pg_conn* c) {
        Transaction t(c);
        const Result ins = run(c, schema::kInsert,
                               {text(g.id), text(g.digest), number(g.mode), number(g.score),
                                number(g.level), text(g.name), number(g.gameMs), number(g.at),
                                bytes(g.replay), text(g.play)});
        const bool fresh = std::string(PQcmdTuples(ins.get())) == "1";
        std::optional<Placed> p = findOn(c, g.play, g.digest);
        if (!p) throw StoreError("a game stored is not found again");
        t.commit();
        p->fresh = fresh;
        return *p;
    });
}

std::optional<Placed> PostgresStore::find(const std::string& digest) {
    return withConnection([&digest](pg_conn* c) {
        // The rank counted in the same snapshot as the game was found.
        Transaction t(c);
        run(c, "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
        std::optional<Placed> p = findOn(c, digest, digest);
        t.commit();
        return p;
    });
}

std::vector<TopEntry> PostgresStore::top(std::int32_t mode, std::int64_t since, int count) {
    return withConnection([&](pg_conn* c) {
        const Result r = run(c, schema::kTop, {number(mode), number(since), number(count)});
        std::vector<TopEntry> out;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            TopEntry e;
            e.id = field(r, i, 0);
            e.name = field(r, i, 1);
            e.score = std::int32_t(integer(r, i, 2));
            e.level = std::int32_t(integer(r, i, 3));
            e.at = integer(r, i, 4);
            out.push_back(std::move(e));
        }
        return out;
    });
}

std::optional<std::string> PostgresStore::replay(const std::string& id) {
    return withConnection([&id](pg_conn* c) -> std::optional<std::string> {
        // Asked for in binary: the bytes as they were stored.
        const Result r = run(c, schema::kReplay, {text(id)}, true);
        if (PQntuples(r.get()) == 0) return std::nullopt;
        return field(r, 0, 0);
    });
}

void PostgresStore::checkHealth(std::int64_t now) {
    withConnection([now](pg_conn* c) {
        // A read-only server or session refuses the write: not healthy.
        Transaction t(c);
        run(c, schema::kWriteHealth, {number(now)});
        const Result r = run(c, schema::kReadHealth);
        if (PQntuples(r.get()) != 1 || integer(r, 0, 1) != now)
            throw StoreError("the health row written is not read back");
        t.commit();
        return 0;
    });
}

int PostgresStore::schemaVersion() {
    return withConnection([](pg_conn* c) { return int(integer(run(c, schema::kReadVersion), 0, 0)); });
}

} // namespace scores
