#pragma once
#include <chrono>
#include <cstdint>

namespace tk {

// Milliseconds since some start. The application reads time only here, so
// a test can drive everything with a manual clock.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
    // A value to seed the random generator from: the wall clock for the
    // real clock, so every run differs; the current time for a manual one.
    virtual std::uint64_t seed() const { return std::uint64_t(nowMs()); }
};

class RealClock : public Clock {
  public:
    std::int64_t nowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now() - start_).count();
    }
    std::uint64_t seed() const override {
        return std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class ManualClock : public Clock {
  public:
    explicit ManualClock(std::int64_t start = 0) : now_(start) {}
    std::int64_t nowMs() const override { return now_; }
    void set(std::int64_t t) { now_ = t; }

  private:
    std::int64_t now_;
};

} // namespace tk
