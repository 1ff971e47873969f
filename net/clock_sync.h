#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "net/protocol.h"

// The relay's clock as seen from this machine, read from the heartbeats as NTP does: each
// heartbeat from the relay echoes this machine's last one, so on its arrival the round trip and
// the offset between the clocks follow. A sample that waited in a queue (a stall, a burst of
// jitter) reads a long round trip and an offset wrong by up to half of it; so of the last few
// samples the one with the least round trip is believed. Times in µs; nothing here reads a clock.
namespace net {

struct ClockSample {
  int64_t offset_us = 0;       // the relay's clock minus this machine's
  uint64_t round_trip_us = 0;  // there and back, the relay's time in between left out
};

// The sample a heartbeat gives on arriving at `received_us` (this machine's clock); none when it
// echoes nothing yet, or its times cannot be (a round trip below zero).
std::optional<ClockSample> SampleOf(const Heartbeat& beat, uint64_t received_us);

class ClockSync {
 public:
  // How many of the latest samples are weighed.
  static constexpr size_t kSamples = 8;

  // A heartbeat from the relay arrived at `received_us`. One that echoes nothing yet still gives
  // a first rough offset (the relay's send time against the arrival), until a real sample comes.
  void Add(const Heartbeat& beat, uint64_t received_us);

  // Whether a real sample (with its round trip) was taken.
  bool Measured() const { return count_ > 0; }
  // Whether anything is known of the relay's clock, rough or measured.
  bool Known() const { return Measured() || rough_offset_us_.has_value(); }
  // The best sample's offset (relay minus this machine), or the rough one; 0 when unknown.
  int64_t OffsetUs() const;
  // The best sample's round trip; 0 when unknown.
  uint64_t RoundTripUs() const;

  uint64_t ToLocal(uint64_t relay_us) const;
  uint64_t ToRelay(uint64_t local_us) const;

 private:
  const ClockSample* Best() const;

  std::array<ClockSample, kSamples> samples_{};
  size_t count_ = 0;
  size_t next_ = 0;
  std::optional<int64_t> rough_offset_us_;
};

}  // namespace net
