/*
 * Checks how many messages TokenBucket.Take lets through at given times: the full burst at the
 * start, refill at per_second tokens a second, whole tokens only, no refill when the clock steps
 * back, no overflow across the whole uint64 range, and only the first burst when the rate is zero.
 */
#include "net/rate_limiter.h"

#include <gtest/gtest.h>

#include <vector>

namespace net {
namespace {

// How many of the messages sent at these times (µs) the bucket lets through.
int Allowed(TokenBucket bucket, const std::vector<uint64_t>& times_us) {
  // The bucket is passed by value, so each call starts from a fresh copy of the one given.
  int allowed = 0;
  for (uint64_t t : times_us) allowed += bucket.Take(t) ? 1 : 0;
  return allowed;
}

std::vector<uint64_t> Evenly(int count, uint64_t start_us, uint64_t every_us) {
  std::vector<uint64_t> times;
  // An every_us of 0 puts all messages at one instant, which is how the burst cases are built.
  for (int i = 0; i < count; ++i) times.push_back(start_us + i * every_us);
  return times;
}

TEST(TokenBucketTest, LetsTheRateAndTheBurstThroughAndNoMore) {
  struct Case {
    const char* name;
    uint32_t per_second, burst;
    std::vector<uint64_t> times_us;
    int allowed;
  };
  const Case cases[] = {
      {"a burst at once", 100, 200, Evenly(300, 0, 0), 200},
      {"the rate for ten seconds", 100, 200, Evenly(1000, 0, 10'000), 1000},
      {"twice the rate for ten seconds: the burst and the rate", 100, 200, Evenly(2000, 0, 5'000),
       200 + 999},  // the last message comes 9.995 s in
      {"a burst after a long silence is only the burst", 100, 200, Evenly(500, 3'600'000'000, 0),
       200},
      {"a slow rate refills in whole tokens only", 1, 1, {0, 999'999, 1'000'000, 1'999'999}, 2},
      {"a clock stepping back refills nothing", 100, 1, {1'000'000, 500'000, 1'000'000, 1'010'000},
       2},
      {"a silence of the clock's whole range", 100, 5,
       {0, 0, 0, 0, 0, 0, UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX},
       10},
      {"no rate: the burst once", 0, 3, Evenly(10, 0, 1'000'000), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bucket's start time is the first message's time, so nothing refills before it; for
    // example at 100 a second with burst 200, 300 messages at one instant let exactly 200 through.
    EXPECT_EQ(Allowed(TokenBucket(c.per_second, c.burst, c.times_us.front()), c.times_us),
              c.allowed);
  }
}

}  // namespace
}  // namespace net
