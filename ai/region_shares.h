#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "ai/heading.h"
#include "ai/pixel_view.h"

namespace ai {

// What each move is worth where the moves lead into different regions: a region no other rider
// can reach is all the rider's own, and it can fill the whole of it; of a region it shares it can
// count only on the pixels it reaches before anyone else. One breadth-first search from the
// moves and the other riders' heads at once labels every free pixel with who gets there first,
// so the work is the free pixels reachable from them: the whole arena at most. It is meant for
// the rare steps where a region is closed off, not for every step.
class RegionShares {
 public:
  static constexpr int kMoves = 3;

  struct Result {
    // Free pixels this rider reaches first through each move (through any move leading into the
    // same region, as it can still get there that way); 0 for a taken pixel.
    std::array<int, kMoves> share{};
    // Another rider can reach the region the move leads into.
    std::array<bool, kMoves> shared{};
  };

  // h: the rider's head; to[i], open[i]: its moves and whether each pixel is free; others: the
  // heads of the other living riders. The moves' pixels are a step away, the others' first
  // pixels too; a pixel both reach in the same number of steps counts as theirs.
  Result Measure(const PixelView& view, Point h, const std::array<Point, kMoves>& to,
                 const std::array<bool, kMoves>& open, std::span<const Point> others);
  // Whether no other rider can reach the region of h's free neighbours: a search of that region
  // alone, which stops at the first pixel next to another rider's head.
  bool Alone(const PixelView& view, Point h, std::span<const Point> others);

 private:
  static constexpr uint32_t kOthers = kMoves;  // owner label of the other riders' wave
  static constexpr uint32_t kLabels = kMoves + 2;  // owners, and the rider's own pixels

  void NewSearch(const PixelView& view);
  int Root(int move);

  std::vector<uint32_t> stamp_;  // base_ + owner for a pixel claimed in this search
  uint32_t base_ = 0;
  std::vector<uint32_t> queue_;  // x | y << 16
  std::array<int, kMoves> parent_{};
};

}  // namespace ai
