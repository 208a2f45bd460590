#pragma once
// The table in one SQLite file, in WAL mode: made and migrated on opening,
// no set-up, by any number of processes starting at once. One connection,
// one statement at a time. The file and its log are the ones opened, or
// nothing is answered: one deleted or replaced under the service is found
// before the next write, what the open one holds is copied out beside it,
// and from then on every call fails saying so.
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
    void checkHealth(std::int64_t now) override;
    int schemaVersion() override;

  private:
    // A file as the system knows it, whatever its name.
    struct Identity {
        std::uint64_t device = 0, inode = 0;
        bool operator==(const Identity&) const = default;
    };
    // The file at path now; nothing where there is none.
    static std::optional<Identity> identityAt(const std::filesystem::path& path);

    void exec(const char* sql);
    void journalInWal();
    void migrate();
    void identify();
    std::optional<Placed> findLocked(const std::string& play, const std::string& digest);
    // Throws, now and on every later call, where the file at the path or
    // its log is no longer the one open.
    void stillTheSame();
    std::string whatChanged() const;
    [[noreturn]] void lose(const std::string& what);
    std::string rescue();
    void closeLost();

    std::filesystem::path file_, log_;
    std::mutex m_;
    sqlite3* db_ = nullptr;
    Identity fileId_, logId_;
    std::string lost_; // why every call fails, once the database is gone
};

} // namespace scores
