/*
 * Checks that Impairment, given chunk arrival times in microseconds, returns release times that
 * keep the chunks in order and stay within the delay plus or minus the jitter. With stalls
 * configured, a stalled chunk must hold back the chunks behind it. A given seed must always
 * reproduce the same releases. Send feeds evenly spaced arrivals and pairs each one with its
 * release for the tests to check.
 */
#include "tools/impair_proxy/impairment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Sent {
  uint64_t arrival;
  uint64_t release;
};

// Arrivals start at 1'000'000 µs and come every_us apart: with every_us 200, chunk 3 arrives at
// 1'000'600. Release is called in arrival order, which the ordering checks rely on.
std::vector<Sent> Send(Impairment& impairment, int chunks, uint64_t every_us) {
  std::vector<Sent> sent;
  for (int i = 0; i < chunks; ++i) {
    const uint64_t arrival = 1'000'000 + i * every_us;
    sent.push_back({arrival, impairment.Release(arrival)});
  }
  return sent;
}

TEST(ImpairmentTest, EveryChunkWaitsItsDelayGiveOrTakeTheJitterAndKeepsItsPlace) {
  struct Case {
    uint32_t delay_ms, jitter_ms;
  };
  for (const Case c : {Case{0, 0}, Case{50, 10}, Case{150, 10}, Case{5, 10}}) {
    SCOPED_TRACE(testing::Message() << c.delay_ms << " ms ± " << c.jitter_ms);
    Impairment impairment({c.delay_ms * 1000, c.jitter_ms * 1000, 0, 0, 7});
    const std::vector<Sent> sent = Send(impairment, 5000, 200);
    uint64_t last = 0;
    for (const Sent& s : sent) {
      EXPECT_GE(s.release, last) << "a chunk overtook the one before it";
      // Its own draw is within delay ± jitter; one held back behind a slower one goes later.
      const int64_t lowest = std::max<int64_t>(0, int64_t{c.delay_ms} - c.jitter_ms) * 1000;
      // For 5 ms ± 10 the lower bound clamps at 0 rather than -5 ms, since a chunk never leaves
      // before it arrives.
      EXPECT_GE(int64_t(s.release - s.arrival), lowest);
      EXPECT_LE(s.release - s.arrival, (c.delay_ms + c.jitter_ms) * 1000u);
      last = s.release;
    }
    EXPECT_EQ(impairment.stalls(), 0u);
  }
}

TEST(ImpairmentTest, AStallHoldsBackTheChunksBehindItAsALostSegmentDoes) {
  Impairment impairment({50'000, 0, 10, 300'000, 3});
  const std::vector<Sent> sent = Send(impairment, 100'000, 10'000);
  // About one chunk in a hundred stalls.
  EXPECT_GT(impairment.stalls(), 800u);
  EXPECT_LT(impairment.stalls(), 1200u);
  size_t held_back = 0;
  for (size_t i = 1; i < sent.size(); ++i) {
    ASSERT_GE(sent[i].release, sent[i - 1].release);
    const uint64_t wait = sent[i].release - sent[i].arrival;
    // A chunk counts as held back when it waited past the 50 ms delay but less than the delay plus
    // the 300 ms stall, and leaves together with the chunk before it.
    if (wait > 50'000 && wait < 350'000 && sent[i].release == sent[i - 1].release) ++held_back;
  }
  // Chunks sent 10 ms apart queue behind each stall for most of its 300 ms: some 25 each.
  EXPECT_GT(held_back, impairment.stalls() * 15);
}

TEST(ImpairmentTest, TheSameSeedGivesTheSameNetwork) {
  Impairment a({50'000, 10'000, 10, 300'000, 11}), b({50'000, 10'000, 10, 300'000, 11});
  Impairment other({50'000, 10'000, 10, 300'000, 12});
  bool differs = false;
  // Steps of 997 µs over ten seconds. a and b share seed 11, so they must match call for call,
  // while seed 12 must differ at least once.
  for (uint64_t t = 0; t < 10'000'000; t += 997) {
    const uint64_t ra = a.Release(t);
    ASSERT_EQ(ra, b.Release(t));
    differs |= ra != other.Release(t);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
