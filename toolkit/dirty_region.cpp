/*
 * Keeps the changed screen area as at most kMaxRects rectangles: a rectangle already covered is
 * dropped, one that adds little area joins its cheapest neighbour, otherwise it gets its own slot
 * while there is room.
 */
#include "toolkit/dirty_region.h"

namespace toolkit {

namespace {
long Area(const Rect& r) { return static_cast<long>(r.w) * r.h; }
}  // namespace

void DirtyRegion::Add(const Rect& r) {
  if (r.Empty()) return;
  for (const Rect& d : rects_)
    if (d.Contains(r)) return;
  // Merge into the rectangle that grows least, if it grows by little.
  int best = -1;
  long best_growth = 0;
  for (int i = 0; i < static_cast<int>(rects_.size()); ++i) {
    long growth = Area(rects_[i].Union(r)) - Area(rects_[i]) - Area(r);
    if (best < 0 || growth < best_growth) {
      best = i;
      best_growth = growth;
    }
  }
  constexpr long kSmallGrowth = 256;  // px
  if (best >= 0 && best_growth <= kSmallGrowth) {
    rects_[best] = rects_[best].Union(r);
    return;
  }
  if (static_cast<int>(rects_.size()) < kMaxRects) {
    rects_.push_back(r);
    return;
  }
  // The list is full here, so best is set, and the cheapest rectangle takes r however much it
  // grows.
  rects_[best] = rects_[best].Union(r);
}

}  // namespace toolkit
