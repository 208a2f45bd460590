#pragma once
// A bucket of submissions for each address: it holds at most burst, fills
// at perMinute, and a submission takes one. The only thing the process
// keeps of its own; several processes each keep theirs. An IPv6 address
// counts by its /64: one line, one household, has the whole of one.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

class RateLimit {
  public:
    using Clock = std::chrono::steady_clock;
    // perMinute 0: no limit.
    RateLimit(double perMinute, double burst, std::size_t addresses = 100000);

    // Whether this address may submit now; takes its token if so.
    bool take(const std::string& address, Clock::time_point now = Clock::now());

    std::size_t tracked() const;

    // What an address is counted as: an IPv4 address as itself (written
    // back the one way, an IPv4-mapped IPv6 one too), an IPv6 one as its
    // /64, and anything else (a proxy's word) as its first 64 characters.
    static std::string keyOf(const std::string& address);

  private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double fill(const Bucket& b, Clock::time_point now) const;
    void forgetFull(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::size_t most_;
    mutable std::mutex m_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace scores
