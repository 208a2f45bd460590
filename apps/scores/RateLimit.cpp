#include "apps/scores/RateLimit.h"

#include <algorithm>

namespace scores {

RateLimit::RateLimit(double perMinute, double burst, std::size_t addresses)
    : perSecond_(perMinute / 60.0), burst_(std::max(1.0, burst)), most_(addresses) {}

double RateLimit::fill(const Bucket& b, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - b.at).count();
    return std::min(burst_, b.tokens + std::max(0.0, seconds) * perSecond_);
}

void RateLimit::forgetFull(Clock::time_point now) {
    // A full bucket is the same as none: forgetting it keeps the cache
    // bounded without letting anyone off.
    for (auto i = buckets_.begin(); i != buckets_.end();)
        i = fill(i->second, now) >= burst_ ? buckets_.erase(i) : std::next(i);
}

bool RateLimit::take(const std::string& address, Clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard lock(m_);
    auto it = buckets_.find(address);
    if (it == buckets_.end()) {
        if (buckets_.size() >= most_) forgetFull(now);
        // Still full of addresses mid-burst: a new one waits for room.
        if (buckets_.size() >= most_) return false;
        it = buckets_.emplace(address, Bucket{burst_, now}).first;
    }
    Bucket& b = it->second;
    b.tokens = fill(b, now);
    b.at = now;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

std::size_t RateLimit::tracked() const {
    std::lock_guard lock(m_);
    return buckets_.size();
}

} // namespace scores
