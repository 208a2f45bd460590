#pragma once
// The table in one SQLite file, in WAL mode: made and migrated on opening,
// no set-up. One connection, one statement at a time.
#include "apps/scores/Store.h"

#include <filesystem>
#include <memory>
#include <mutex>

struct sqlite3;

namespace scores {

class SqliteStore final : public Store {
  public:
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    Placed add(const GameRecord& g) override;
    std::optional<Placed> find(const std::string& digest) override;
    std::vector<TopEntry> top(std::int32_t mode, std::int64_t since, int count) override;
    std::optional<std::string> replay(const std::string& id) override;
    bool alive() override;
    int schemaVersion() override;

  private:
    void exec(const char* sql);
    void migrate();
    std::optional<Placed> findLocked(const std::string& play, const std::string& digest);

    std::mutex m_;
    sqlite3* db_ = nullptr;
};

} // namespace scores
