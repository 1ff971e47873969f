/*
 * Breadth-first searches over coarse-map blocks. MeasureOthers stores each open block's distance
 * from the nearest other head, and Share reads those distances, so it must run after MeasureOthers
 * on the same map. Share counts a block's free pixels only where the rider arrives strictly
 * sooner. Visited and closed marks use generation stamps, so a call bumps a counter instead of
 * clearing arrays.
 */
#include "ai/territory.h"

#include <algorithm>

namespace ai {

void Territory::Grow(std::vector<uint32_t>& stamp, uint32_t& gen, int cells) {
  // A new map size drops all stamps; gen restarts at 0, so the next increment gives 1, above the
  // cleared value.
  if (static_cast<int>(stamp.size()) != cells) {
    stamp.assign(cells, 0);
    gen = 0;
  }
  if (++gen == 0) {  // after four thousand million searches: start the stamps again
    std::fill(stamp.begin(), stamp.end(), 0);
    gen = 1;
  }
}

void Territory::MeasureOthers(const CoarseMap& map, std::span<const int> heads) {
  const int cells = map.Cells();
  others_dist_.assign(cells, kFar);
  queue_.resize(cells);
  int head = 0, tail = 0;
  for (int start : heads) {
    // Two heads in one block enter the queue only once.
    if (others_dist_[start] == 0) continue;
    others_dist_[start] = 0;
    queue_[tail++] = start;
  }
  const int steps[4] = {1, -1, map.Stride(), -map.Stride()};
  while (head < tail) {
    const int at = queue_[head++];
    const uint16_t next = static_cast<uint16_t>(others_dist_[at] + 1);
    for (int step : steps) {
      const int n = at + step;
      if (others_dist_[n] != kFar || !map.Open(n)) continue;
      others_dist_[n] = next;
      queue_[tail++] = n;
    }
  }
}

int Territory::Share(const CoarseMap& map, int start, int start_distance,
                     std::span<const int> closed) {
  const int cells = map.Cells();
  Grow(mine_stamp_, mine_gen_, cells);
  Grow(closed_stamp_, closed_gen_, cells);
  queue_.resize(cells);
  dist_.resize(cells);
  for (int c : closed) closed_stamp_[c] = closed_gen_;
  // Arriving no sooner than another rider earns nothing: with start_distance 3 and another head 3
  // blocks away, the share is 0.
  if (start_distance >= OthersDistance(start)) return 0;
  int head = 0, tail = 0;
  mine_stamp_[start] = mine_gen_;
  dist_[start] = static_cast<uint16_t>(start_distance);
  queue_[tail++] = start;
  int share = map.FreePixels(start);
  const int steps[4] = {1, -1, map.Stride(), -map.Stride()};
  while (head < tail) {
    const int at = queue_[head++];
    const uint16_t next = static_cast<uint16_t>(dist_[at] + 1);
    for (int step : steps) {
      const int n = at + step;
      if (mine_stamp_[n] == mine_gen_ || closed_stamp_[n] == closed_gen_ || !map.Open(n) ||
          next >= OthersDistance(n))
        continue;
      mine_stamp_[n] = mine_gen_;
      dist_[n] = next;
      queue_[tail++] = n;
      share += map.FreePixels(n);
    }
  }
  return share;
}

}  // namespace ai
