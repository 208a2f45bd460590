#pragma once
// The table in PostgreSQL, which several processes may share: the same
// schema and queries as SQLite's, each game stored in one transaction and
// made unique by its digest. A few connections, each used by one request
// at a time. A connection found broken (the server restarted, or gone) takes
// the idle ones with it, and the request is tried once more on a new one;
// with the server down every call fails at once, and the first after it is
// back connects again.
#include "apps/scores/Store.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;

namespace scores {

class PostgresStore final : public Store {
  public:
    // uri: postgresql://... as libpq reads it.
    explicit PostgresStore(std::string uri, int connections = 8);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    Placed add(const GameRecord& g) override;
    std::optional<Placed> find(const std::string& digest) override;
    std::vector<TopEntry> top(std::int32_t mode, std::int64_t since, int count) override;
    std::optional<std::string> replay(const std::string& id) override;
    void checkHealth(std::int64_t now) override;
    int schemaVersion() override;

    class Lease;

  private:
    pg_conn* connect();
    pg_conn* take();
    void give(pg_conn* c, bool healthy);
    void dropIdle();
    template <class F> auto withConnection(F&& f);
    void migrate();

    std::string uri_;
    std::size_t most_;
    std::size_t open_ = 0;
    std::mutex m_;
    std::condition_variable freed_;
    std::vector<pg_conn*> idle_;
};

} // namespace scores
