#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ai/heading.h"
#include "ai/pixel_view.h"

namespace ai {

// Room to ride, counted on pixels near the rider: how much free space each move leaves it, so it
// never walls itself into the smaller part of the arena. Where moves lead into different regions,
// the regions are flooded side by side, a pixel of each in turn, until all but the largest have
// run out or two of them meet (they are one region then); the work is about twice the smaller
// region, and stops at a budget, beyond which the regions still growing count as equally large.
class LocalSpace {
 public:
  static constexpr int kMoves = 3;
  // Room of a region still growing when the search stopped: more than any that ran out.
  static constexpr int kOpen = 1 << 30;

  // Whether taking q (coming from h, which counts as taken) could cut the free pixels next to q
  // apart: they do not hang together around q. When they do, q cannot split anything.
  static bool MaySplit(const PixelView& view, Point q, Point h);
  // Whether the free pixels next to h hang together around it, so every move from h leads into
  // the same region.
  static bool AllMovesMeet(const PixelView& view, Point h);

  // The room after each move from h to to[i] (open[i]: that pixel is free): the largest region
  // one of its free neighbours leads into, h and the moves' pixels counted as taken. budget: the
  // most pixels looked at. A region that ran out has its size; one still growing, kOpen.
  std::array<int, kMoves> Rooms(const PixelView& view, Point h, const std::array<Point, kMoves>& to,
                                const std::array<bool, kMoves>& open, int budget);
  // After Rooms: whether moves i and j were found to lead into one region. Two moves whose
  // regions were both still growing at the budget may yet meet beyond it.
  bool Joined(int i, int j) const { return (joined_[i] >> j & 1) != 0; }

 private:
  static constexpr int kMaxSeeds = 4 * kMoves;
  static constexpr uint32_t kLabels = 16;  // stamps of one search: base + seed

  int Group(int seed);
  void NewSearch(const PixelView& view);

  std::vector<uint32_t> stamp_;
  uint32_t base_ = 0;
  std::array<std::vector<uint32_t>, kMaxSeeds> queues_;
  std::array<std::size_t, kMaxSeeds> heads_{};
  std::array<int, kMaxSeeds> parent_{};
  std::array<int, kMaxSeeds> size_{};  // of a group, at its root
  std::array<unsigned, kMoves> joined_{};  // bit j of joined_[i]: Joined(i, j)
};

}  // namespace ai
