/*
 * Keeps each step's view and the rider heads current; the coarse map is rebuilt from the whole
 * arena on a round's first step, and afterwards marked only with new trail pixels.
 */
#include "ai/perception.h"

namespace ai {

Perception::Perception(const std::array<uint32_t, RiderTracker::kRiders>& colors)
    : tracker_(colors) {}

void Perception::NewRound() { tracker_.NewRound(); }

void Perception::Observe(const PixelView& view) {
  view_ = view;
  tracker_.Observe(view);
  if (tracker_.Observations() == 1) {
    map_.Reset(view);
    return;
  }
  for (Point p : tracker_.NewPixels()) map_.MarkTaken(p);
  map_.RecountSome(view);
}

}  // namespace ai
