// Each address's bucket of submissions: a burst, then one a refill's time,
// addresses apart, and the cache bounded without letting anyone off.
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

} // namespace
