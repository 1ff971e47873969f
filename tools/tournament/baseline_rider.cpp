/*
 * Keeps its heading while the next pixel is free, and otherwise turns to the side whose straight
 * free run is longer, taking left on a tie.
 */
#include "tools/tournament/baseline_rider.h"

namespace tournament {
namespace {

// Counts free pixels in a straight line, starting with the neighbour of from; gives 0 when that
// neighbour is taken.
int FreeRun(const ai::PixelView& view, ai::Point from, uint8_t heading) {
  int run = 0;
  for (ai::Point p = ai::Step(from, heading); view.Free(p.x, p.y); p = ai::Step(p, heading)) ++run;
  return run;
}

}  // namespace

uint8_t BaselineRider::Decide(const ai::Perception& seen, const ai::Self& self) {
  const ai::PixelView& view = seen.View();
  const ai::Point ahead = ai::Step(self.head, self.heading);
  if (view.Free(ahead.x, ahead.y)) return self.heading;
  const uint8_t left = ai::TurnLeft(self.heading);
  const uint8_t right = ai::TurnRight(self.heading);
  return FreeRun(view, self.head, left) >= FreeRun(view, self.head, right) ? left : right;
}

}  // namespace tournament
