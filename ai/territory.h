#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "ai/coarse_map.h"

namespace ai {

// Territory on the coarse map: the free pixels of the blocks a rider reaches before anyone
// else (a Voronoi split of the arena). The others' distances are measured once per plan; each
// of the rider's own choices then costs one search that stops wherever someone else is nearer,
// so it never walks more than the rider's own share.
class Territory {
 public:
  static constexpr uint16_t kFar = 0xFFFF;

  // Distances in blocks from the nearest of the given blocks (the other riders' heads).
  void MeasureOthers(const CoarseMap& map, std::span<const int> heads);
  uint16_t OthersDistance(int index) const { return others_dist_[index]; }

  // The free pixels of the blocks reached from start, counted from distance start_distance,
  // strictly before any other rider; the blocks in closed are walls for this search (the trail
  // the rider would leave on its way to start).
  int Share(const CoarseMap& map, int start, int start_distance, std::span<const int> closed);

 private:
  void Grow(std::vector<uint32_t>& stamp, uint32_t& gen, int cells);

  std::vector<uint16_t> others_dist_;  // kFar where nobody else comes
  std::vector<uint32_t> mine_stamp_;
  uint32_t mine_gen_ = 0;
  std::vector<uint32_t> closed_stamp_;
  uint32_t closed_gen_ = 0;
  std::vector<int> queue_;
  std::vector<uint16_t> dist_;
};

}  // namespace ai
