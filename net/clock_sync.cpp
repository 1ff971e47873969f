/*
 * Estimates the offset between this machine's clock and the relay's from heartbeats that echo this
 * machine's own send time. Each echoed heartbeat gives a sample, and the last kSamples are kept in
 * a ring. The sample with the shortest round trip sets the offset used to convert between the two
 * clocks. Without samples, the latest unechoed heartbeat supplies a rough offset.
 */
#include "net/clock_sync.h"

namespace net {

namespace {

int64_t Signed(uint64_t us) { return static_cast<int64_t>(us); }

uint64_t Shift(uint64_t us, int64_t by) {
  const int64_t shifted = Signed(us) + by;
  return shifted < 0 ? 0 : static_cast<uint64_t>(shifted);
}

}  // namespace

std::optional<ClockSample> SampleOf(const Heartbeat& beat, uint64_t received_us) {
  if (beat.echo_sent_us == 0) return std::nullopt;
  // t0 this machine's send, t1 its arrival at the relay, t2 the relay's send, t3 the arrival here.
  const int64_t t0 = Signed(beat.echo_sent_us), t1 = Signed(beat.echo_received_us);
  const int64_t t2 = Signed(beat.sent_us), t3 = Signed(received_us);
  // The whole exchange minus the relay's hold. Example: t0 100, t1 150, t2 160, t3 230 gives 130 -
  // 10 = 120, and an offset of (50 + -70) / 2 = -10.
  const int64_t round_trip = (t3 - t0) - (t2 - t1);
  if (round_trip < 0 || t2 < t1 || t3 < t0) return std::nullopt;
  // Halved after adding, so that an odd sum rounds the same way on every machine.
  return ClockSample{((t1 - t0) + (t2 - t3)) / 2, static_cast<uint64_t>(round_trip)};
}

void ClockSync::Add(const Heartbeat& beat, uint64_t received_us) {
  const std::optional<ClockSample> sample = SampleOf(beat, received_us);
  if (!sample) {
    // Relay send time minus arrival here: this ignores the travel delay.
    if (beat.echo_sent_us == 0) rough_offset_us_ = Signed(beat.sent_us) - Signed(received_us);
    return;
  }
  samples_[next_] = *sample;
  next_ = (next_ + 1) % kSamples;
  if (count_ < kSamples) ++count_;
}

const ClockSample* ClockSync::Best() const {
  const ClockSample* best = nullptr;
  for (size_t i = 0; i < count_; ++i)
    if (best == nullptr || samples_[i].round_trip_us < best->round_trip_us) best = &samples_[i];
  return best;
}

int64_t ClockSync::OffsetUs() const {
  if (const ClockSample* best = Best()) return best->offset_us;
  return rough_offset_us_.value_or(0);
}

uint64_t ClockSync::RoundTripUs() const {
  const ClockSample* best = Best();
  return best != nullptr ? best->round_trip_us : 0;
}

uint64_t ClockSync::ToLocal(uint64_t relay_us) const { return Shift(relay_us, -OffsetUs()); }
uint64_t ClockSync::ToRelay(uint64_t local_us) const { return Shift(local_us, OffsetUs()); }

}  // namespace net
