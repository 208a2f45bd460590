#pragma once
// What the log says of the store's failures: each reason once, however many
// requests meet it, and once that the database takes writes again. Shared
// by every request's thread.
#include <functional>
#include <mutex>
#include <string>

namespace scores {

class StoreTrouble {
  public:
    using Log = std::function<void(const std::string& line)>;
    // Lines to stderr, after the program's name.
    static Log toStderr();

    explicit StoreTrouble(Log log) : log_(std::move(log)) {}

    // A call failed for why.
    void failed(const std::string& why);
    // A write went through: whatever was said is over.
    void wrote();

  private:
    Log log_;
    std::mutex m_;
    std::string said_; // the last reason in the log; empty while all is well
};

} // namespace scores
