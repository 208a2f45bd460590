// Each address's bucket of submissions: a burst, then one a refill's time,
// addresses apart (an IPv6 one by its /64), and the cache bounded without
// letting anyone off.
#include "apps/scores/RateLimit.h"

#include <gtest/gtest.h>

namespace {

using Clock = scores::RateLimit::Clock;
using std::chrono::seconds;

TEST(RateLimit, ABurstThenOneForEachRefill) {
    scores::RateLimit r(30, 30);
    const Clock::time_point t0{};
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(r.take("10.0.0.1", t0)) << i;
    EXPECT_FALSE(r.take("10.0.0.1", t0));
    // 30 a minute: one more every two seconds, never more than the burst.
    EXPECT_FALSE(r.take("10.0.0.1", t0 + seconds(1)));
    EXPECT_TRUE(r.take("10.0.0.1", t0 + seconds(2)));
    EXPECT_FALSE(r.take("10.0.0.1", t0 + seconds(2)));
    // An hour on, the burst again and no more; counted only a little past
    // it, so that a bucket that never runs dry fails here rather than
    // holding the suite.
    int after = 0;
    while (after <= 30 && r.take("10.0.0.1", t0 + seconds(3600))) ++after;
    EXPECT_EQ(after, 30) << (after > 30 ? "the bucket never ran dry: 31 taken at once" : "");
    // Another address has its own bucket.
    EXPECT_TRUE(r.take("10.0.0.2", t0));
}

TEST(RateLimit, NoLimitTakesEverything) {
    scores::RateLimit r(0, 0);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(r.take("a"));
    EXPECT_EQ(r.tracked(), 0u);
}

TEST(RateLimit, TheCacheStaysBoundedAndForgetsOnlyFullBuckets) {
    scores::RateLimit r(60, 2, 3);
    const Clock::time_point t0{};
    for (const char* a : {"a", "b", "c"}) EXPECT_TRUE(r.take(a, t0));
    // Full of addresses mid-burst: a new one waits rather than pushing out
    // one that has been spending.
    EXPECT_FALSE(r.take("d", t0));
    EXPECT_EQ(r.tracked(), 3u);
    // Once the others have filled up again they are forgotten, and d is in.
    EXPECT_TRUE(r.take("d", t0 + seconds(10)));
    EXPECT_LE(r.tracked(), 3u);
    // An address that spent its burst is still held to it.
    EXPECT_TRUE(r.take("d", t0 + seconds(10)));
    EXPECT_FALSE(r.take("d", t0 + seconds(10)));
}

TEST(RateLimit, AnIpv6AddressCountsByItsSlash64) {
    // One address spends the burst; whether the other is then refused.
    const struct {
        const char* spent;
        const char* then;
        bool shared;
    } cases[] = {
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
        {"2001:db8:1:2::1", "2001:0db8:0001:0002:0000:0000:0000:0007", true},
        {"2001:db8:1:2::1", "2001:DB8:1:2::9", true},
        {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"2001:db8:1:2::1", "2001:db9:1:2::1", false},
        {"10.0.0.1", "::ffff:10.0.0.1", true},
        {"10.0.0.1", "10.0.0.2", false},
        {"::1", "::2", true},
    };
    for (const auto& c : cases) {
        scores::RateLimit r(60, 2);
        const Clock::time_point t0{};
        EXPECT_TRUE(r.take(c.spent, t0));
        EXPECT_TRUE(r.take(c.spent, t0));
        EXPECT_EQ(r.take(c.then, t0), !c.shared) << c.spent << " then " << c.then;
        EXPECT_EQ(r.tracked(), c.shared ? 1u : 2u) << c.spent << " then " << c.then;
    }
}

TEST(RateLimit, AProxysWordIsKeptShort) {
    // Behind --forwarded-for an address is whatever the header said: a long
    // one must not make each bucket's key as long.
    const std::string said(8000, 'x');
    EXPECT_LE(scores::RateLimit::keyOf(said).size(), 64u);
    scores::RateLimit r(60, 1);
    EXPECT_TRUE(r.take(said));
    EXPECT_FALSE(r.take(said + "y")) << "the same first 64 characters are one bucket";
}
} // namespace
