#pragma once
#include <cstdint>

namespace ai {

// What a rider sees of the arena: its pixels, read-only. Black (0) is free; every other colour is
// an obstacle, and a point outside reads -1, like the arena's own ReadPixel.
class PixelView {
 public:
  PixelView(const uint32_t* pixels, int width, int height)
      : pixels_(pixels), width_(width), height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  int32_t ReadPixel(int x, int y) const {
    return Inside(x, y) ? static_cast<int32_t>(pixels_[y * width_ + x]) : -1;
  }
  bool Free(int x, int y) const { return Inside(x, y) && pixels_[y * width_ + x] == 0; }
  // Row y from x 0, for whole-row scans; y must be inside.
  const uint32_t* Row(int y) const { return pixels_ + y * width_; }

 private:
  const uint32_t* pixels_;
  int width_;
  int height_;
};

}  // namespace ai
