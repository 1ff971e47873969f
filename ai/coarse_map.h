#pragma once
#include <cstdint>
#include <vector>

#include "ai/heading.h"
#include "ai/pixel_view.h"

namespace ai {

// The arena seen from afar: blocks of 8 x 8 pixels, each with how many of its pixels are taken.
// Thinking about territory on blocks instead of pixels costs a sixty-fourth of the work. The
// counts follow the new trail pixels as they are seen and are recounted a few block rows per
// step, so whatever else changes (crash rings, their gaps) is in the map within a few dozen steps.
class CoarseMap {
 public:
  static constexpr int kBlock = 8;           // px per block side
  static constexpr int kRowsPerRecount = 1;  // block rows recounted per step

  // Blocks are addressed with a one-block border of walls around the field, so a neighbour is
  // always an index of the array: index = (by + 1) * Stride() + bx + 1.
  void Reset(const PixelView& view);
  // Counts the pixels of the next block rows anew.
  void RecountSome(const PixelView& view);
  // A free pixel that has just been taken.
  void MarkTaken(Point p);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return width_ + 2; }
  int Cells() const { return Stride() * (height_ + 2); }
  int IndexOf(Point pixel) const {
    return (pixel.y / kBlock + 1) * Stride() + pixel.x / kBlock + 1;
  }
  // A block a rider can cross: fewer taken pixels than a trail straight through it leaves.
  bool Open(int index) const { return open_[index] != 0; }
  // Free pixels of the block; 0 for the border.
  int FreePixels(int index) const { return area_[index] - taken_[index]; }

 private:
  void CountRow(const PixelView& view, int by);
  void Update(int index) { open_[index] = taken_[index] * kBlock < area_[index]; }

  int width_ = 0;
  int height_ = 0;
  int next_row_ = 0;
  std::vector<int16_t> taken_;
  std::vector<int16_t> area_;  // pixels of the block inside the field; 0 for the border
  std::vector<uint8_t> open_;  // Open(), kept with the counts
};

}  // namespace ai
