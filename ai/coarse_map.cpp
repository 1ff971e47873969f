/*
 * Keeps the coarse map's taken counts in step with the arena. Reset sizes the bordered grid and
 * counts every row. MarkTaken bumps one block per newly seen trail pixel, and RecountSome rescans
 * rows in a rolling cycle. Each path ends in Update, so open_ always follows the counts.
 */
#include "ai/coarse_map.h"

#include <algorithm>

namespace ai {

void CoarseMap::Reset(const PixelView& view) {
  // Rounds up so a partial edge strip still gets a block: 100 px wide gives 13 blocks, the last 4
  // px wide.
  width_ = (view.Width() + kBlock - 1) / kBlock;
  height_ = (view.Height() + kBlock - 1) / kBlock;
  taken_.assign(Cells(), 0);
  area_.assign(Cells(), 0);
  open_.assign(Cells(), 0);
  for (int by = 0; by < height_; ++by) {
    const int h = std::min(kBlock, view.Height() - by * kBlock);
    for (int bx = 0; bx < width_; ++bx) {
      const int w = std::min(kBlock, view.Width() - bx * kBlock);
      area_[(by + 1) * Stride() + bx + 1] = static_cast<int16_t>(w * h);
    }
  }
  for (int by = 0; by < height_; ++by) CountRow(view, by);
  next_row_ = 0;
}

void CoarseMap::RecountSome(const PixelView& view) {
  for (int i = 0; i < kRowsPerRecount; ++i) {
    CountRow(view, next_row_);
    next_row_ = (next_row_ + 1) % height_;
  }
}

void CoarseMap::MarkTaken(Point p) {
  const int i = IndexOf(p);
  // Capped at the area, so a pixel reported twice between recounts cannot drive free pixels
  // negative.
  if (taken_[i] < area_[i]) ++taken_[i];
  Update(i);
}

void CoarseMap::CountRow(const PixelView& view, int by) {
  const int first = (by + 1) * Stride() + 1;
  int16_t* row = &taken_[first];
  std::fill(row, row + width_, 0);
  const int y_end = std::min(view.Height(), (by + 1) * kBlock);
  const int whole = view.Width() / kBlock;  // blocks of a full 8 pixels
  for (int y = by * kBlock; y < y_end; ++y) {
    const uint32_t* pixels = view.Row(y);
    for (int bx = 0; bx < whole; ++bx) {
      const uint32_t* p = pixels + bx * kBlock;
      int taken = 0;
      for (int k = 0; k < kBlock; ++k) taken += p[k] != 0;
      row[bx] = static_cast<int16_t>(row[bx] + taken);
    }
    // Pixels past the last full block fall into the narrower edge block.
    for (int x = whole * kBlock; x < view.Width(); ++x) row[whole] += pixels[x] != 0;
  }
  for (int bx = 0; bx < width_; ++bx) Update(first + bx);
}

}  // namespace ai
