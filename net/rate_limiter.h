#pragma once
#include <cstdint>

// A token bucket for one connection: `per_second` messages a second on average, bursts of up to
// `burst`. The time is passed in (µs on any steady clock), so the limiter never reads a clock.
namespace net {

// What one machine needs: four riders turning five times a second, their heartbeats and hashes,
// with room to spare; a burst covers a reconnecting machine's catch-up.
inline constexpr uint32_t kMessagesPerSecond = 100;
inline constexpr uint32_t kMessageBurst = 200;

class TokenBucket {
 public:
  // The bucket starts full at `now_us`.
  TokenBucket(uint32_t per_second, uint32_t burst, uint64_t now_us);
  // Takes one token if there is one; false when the sender is over its rate.
  bool Take(uint64_t now_us);

 private:
  void Refill(uint64_t now_us);

  // Tokens in millionths, so that refilling is exact in whole µs.
  static constexpr uint64_t kScale = 1'000'000;
  uint64_t per_second_;
  uint64_t capacity_;
  uint64_t tokens_;
  uint64_t last_us_;
};

}  // namespace net
