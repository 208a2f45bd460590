/*
 * Limits how often an address may submit, with a token bucket for each key. take turns the address
 * into a key, finds or makes its bucket under the mutex, tops it up for the time passed and spends
 * one token. Buckets are refilled only when looked at, so no timer is needed.
 */
#include "apps/scores/RateLimit.h"

#include <algorithm>
#include <cstdio>

#include <arpa/inet.h>

namespace scores {

// A burst below one is raised to one: a bucket that could never hold a whole token would refuse
// everything.
RateLimit::RateLimit(double perMinute, double burst, std::size_t addresses)
    : perSecond_(perMinute / 60.0), burst_(std::max(1.0, burst)), most_(addresses) {}

double RateLimit::fill(const Bucket& b, Clock::time_point now) const {
    // A now earlier than b.at counts as no time passed, so it takes no tokens away.
    const double seconds = std::chrono::duration<double>(now - b.at).count();
    return std::min(burst_, b.tokens + std::max(0.0, seconds) * perSecond_);
}

// Call with m_ held: it does not lock for itself.
void RateLimit::forgetFull(Clock::time_point now) {
    // A full bucket is the same as none: forgetting it keeps the cache
    // bounded without letting anyone off.
    for (auto i = buckets_.begin(); i != buckets_.end();)
        i = fill(i->second, now) >= burst_ ? buckets_.erase(i) : std::next(i);
}

std::string RateLimit::keyOf(const std::string& address) {
    char text[INET6_ADDRSTRLEN] = {};
    unsigned char v4[4];
    if (inet_pton(AF_INET, address.c_str(), v4) == 1)
        return inet_ntop(AF_INET, v4, text, sizeof text) ? text : address;
    unsigned char v6[16];
    if (inet_pton(AF_INET6, address.c_str(), v6) == 1) {
        static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (std::equal(mapped, mapped + 12, v6))
            return inet_ntop(AF_INET, v6 + 12, text, sizeof text) ? text : address;
        // The host's half is the owner's to choose: only the network's counts.
        std::snprintf(text, sizeof text, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", v6[0], v6[1],
                      v6[2], v6[3], v6[4], v6[5], v6[6], v6[7]);
        return text;
    }
    return address.substr(0, 64);
}

bool RateLimit::take(const std::string& address, Clock::time_point now) {
    if (perSecond_ <= 0) return true;
    const std::string key = keyOf(address);
    std::lock_guard lock(m_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= most_) forgetFull(now);
        // Still full of addresses mid-burst: a new one waits for room.
        if (buckets_.size() >= most_) return false;
        it = buckets_.emplace(key, Bucket{burst_, now}).first;
    }
    // The refill is stored even when the answer is no, so fractions add up: at 30 a minute an
    // empty bucket holds 0.5 after one second and is refused, then 1.0 after two and passes.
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
