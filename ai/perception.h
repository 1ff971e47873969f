#pragma once
#include <array>
#include <cstdint>

#include "ai/coarse_map.h"
#include "ai/pixel_view.h"
#include "ai/rider_tracker.h"

namespace ai {

// What the computer riders see of the arena at a step, worked out once and shared by them all:
// the pixels, where every rider's head is, and the coarse map of blocks.
class Perception {
 public:
  // colors: the trail colour of rider 1 to 4.
  explicit Perception(const std::array<uint32_t, RiderTracker::kRiders>& colors);

  void NewRound();
  // Once per step, before anyone moves.
  void Observe(const PixelView& view);

  const PixelView& View() const { return view_; }
  const RiderTracker& Riders() const { return tracker_; }
  const CoarseMap& Map() const { return map_; }
  // Steps seen in this round: 1 at the first.
  int Step() const { return tracker_.Observations(); }

 private:
  PixelView view_{nullptr, 0, 0};
  RiderTracker tracker_;
  CoarseMap map_;
};

}  // namespace ai
