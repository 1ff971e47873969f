#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

// What the relay counts, and its page for Prometheus (/metrics, the text format 0.0.4). Counted
// on the relay's one thread; the hub's gauges are read when the page is asked for.
namespace relay {

// Upper bounds of the forward time's buckets, in µs: the target is a p99 under 5 ms.
inline constexpr std::array<uint64_t, 12> kForwardBucketsUs = {
    100, 250, 500, 1'000, 2'000, 5'000, 10'000, 25'000, 50'000, 100'000, 250'000, 1'000'000};

struct Metrics {
  uint64_t messages_in = 0;   // frames read from room connections
  uint64_t messages_out = 0;  // frames written to them (a write each)
  // Connections closed, by reason: the protocol's reasons, "slow reader" (cut for not reading)
  // and "lost" (gone without a close, the peer's doing).
  std::map<std::string, uint64_t> closes;
  // Forward time: from reading a frame to the write of what it caused to a receiver.
  std::array<uint64_t, kForwardBucketsUs.size()> forward_buckets{};  // not cumulative here
  uint64_t forward_count = 0;
  uint64_t forward_sum_us = 0;

  void Forwarded(uint64_t us);
};

// The hub's state at the moment of asking.
struct HubGauges {
  size_t rooms = 0;
  size_t connections = 0;
  std::array<size_t, 5> rooms_by_machines{};
  uint64_t rooms_opened = 0;
};

std::string RenderMetrics(const Metrics& metrics, const HubGauges& hub);

}  // namespace relay
