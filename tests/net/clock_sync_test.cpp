// The relay's clock from heartbeats: exact on a still network, within a few ms of the truth under
// jitter and stalls, whatever the true offset.
#include "net/clock_sync.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace net {
namespace {

// One exchange: this machine sends at local `sent`, the heartbeat takes `up_us` to the relay,
// which answers `hold_us` later; the answer takes `down_us` back. The relay's clock runs
// `offset_us` ahead of this machine's.
struct Exchange {
  uint64_t up_us, hold_us, down_us;
};

Heartbeat Answer(uint64_t sent_local, int64_t offset_us, const Exchange& e, uint64_t& arrives) {
  const uint64_t at_relay = static_cast<uint64_t>(static_cast<int64_t>(sent_local + e.up_us) + offset_us);
  Heartbeat beat;
  beat.echo_sent_us = sent_local;
  beat.echo_received_us = at_relay;
  beat.sent_us = at_relay + e.hold_us;
  arrives = sent_local + e.up_us + e.hold_us + e.down_us;
  return beat;
}

TEST(ClockSyncTest, OneExchangeReadsTheRoundTripAndTheOffsetAsNtpDoes) {
  struct Case {
    int64_t offset_us;
    Exchange e;
    int64_t offset_read;  // symmetric paths read exactly; uneven ones are off by half the difference
    uint64_t round_trip;
  };
  const Case cases[] = {
      {0, {50'000, 0, 50'000}, 0, 100'000},
      {7'000'000, {150'000, 20'000, 150'000}, 7'000'000, 300'000},
      {-3'000'000, {1'000, 999'000, 1'000}, -3'000'000, 2'000},
      {500, {100'000, 0, 0}, 500 + 50'000, 100'000},   // the way up slow: read half of it ahead
      {500, {0, 0, 100'000}, 500 - 50'000, 100'000},   // the way down slow: half of it behind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset_us);
    uint64_t arrives = 0;
    const Heartbeat beat = Answer(10'000'000, c.offset_us, c.e, arrives);
    const std::optional<ClockSample> s = SampleOf(beat, arrives);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->offset_us, c.offset_read);
    EXPECT_EQ(s->round_trip_us, c.round_trip);
  }
}

TEST(ClockSyncTest, HeartbeatsThatEchoNothingOrCannotBeGiveNoSample) {
  Heartbeat first;  // the relay has had nothing from this machine yet
  first.sent_us = 5'000'000;
  EXPECT_FALSE(SampleOf(first, 1'000'000));
  Heartbeat backwards;
  backwards.echo_sent_us = 2'000'000;
  backwards.echo_received_us = 9'000'000;
  backwards.sent_us = 8'000'000;  // sent before it received
  EXPECT_FALSE(SampleOf(backwards, 2'100'000));
  Heartbeat too_soon;
  too_soon.echo_sent_us = 2'000'000;
  too_soon.echo_received_us = 9'000'000;
  too_soon.sent_us = 9'000'000;
  EXPECT_FALSE(SampleOf(too_soon, 1'999'000));  // arrived before it was sent

  // A heartbeat with no echo still tells roughly where the relay's clock stands.
  ClockSync sync;
  EXPECT_FALSE(sync.Known());
  sync.Add(first, 1'000'000);
  EXPECT_TRUE(sync.Known());
  EXPECT_FALSE(sync.Measured());
  EXPECT_EQ(sync.OffsetUs(), 4'000'000);
  EXPECT_EQ(sync.ToLocal(6'000'000), 2'000'000u);
  EXPECT_EQ(sync.ToRelay(2'000'000), 6'000'000u);
}

// A run of exchanges over a network with jitter, and now and then a stall that holds one
// exchange back: the offset believed stays within the jitter of the truth.
TEST(ClockSyncTest, JitterAndStallsMoveTheOffsetOnlyByTheJitter) {
  struct Case {
    const char* name;
    uint64_t delay_us, jitter_us, stall_us;
    int stall_every;
    int64_t tolerance_us;
  };
  const Case cases[] = {
      {"loopback", 0, 0, 0, 0, 0},
      {"50 ms, 10 ms jitter", 50'000, 10'000, 0, 0, 10'000},
      {"150 ms, 10 ms jitter, stalls of 300 ms", 150'000, 10'000, 300'000, 3, 10'000},
      {"150 ms, every other one stalled one way", 150'000, 0, 300'000, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t offset = 123'456'789;
    ClockSync sync;
    std::srand(7);
    uint64_t now = 1'000'000;
    for (size_t i = 0; i < 40; ++i) {
      const auto jitter = [&] {
        return c.jitter_us == 0 ? 0 : static_cast<uint64_t>(std::rand()) % c.jitter_us;
      };
      Exchange e{c.delay_us + jitter(), 1'000, c.delay_us + jitter()};
      if (c.stall_every != 0 && i % c.stall_every == 1) e.up_us += c.stall_us;
      uint64_t arrives = 0;
      const Heartbeat beat = Answer(now, offset, e, arrives);
      sync.Add(beat, arrives);
      now += 1'000'000;
      if (i < ClockSync::kSamples) continue;
      EXPECT_LE(std::abs(sync.OffsetUs() - offset), c.tolerance_us / 2 + 1) << "exchange " << i;
      EXPECT_LE(sync.RoundTripUs(), 2 * (c.delay_us + c.jitter_us));
    }
  }
}

}  // namespace
}  // namespace net
