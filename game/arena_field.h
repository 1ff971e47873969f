#pragma once
#include <cstdint>
#include <vector>

#include "toolkit/picture.h"

// The arena's pixels: at once the picture on screen and the collision map. Black is free; every
// other colour is an obstacle, and a point outside the field reads -1.
class ArenaField {
 public:
  // What the field holds: nothing at all, the four start pads alone, or anything else.
  enum class Fresh : uint8_t { kClear, kPads, kDrawnOn };

  explicit ArenaField(toolkit::Picture& picture) : picture_(picture) {}

  int Width() const { return picture_.FieldWidth(); }
  int Height() const { return picture_.FieldHeight(); }

  void ClearField() {
    picture_.Clear();
    fresh_ = Fresh::kClear;
  }
  int32_t ReadPixel(int x, int y) const { return picture_.ReadPixel(x, y); }
  // Every pixel, row by row from the top-left.
  const std::vector<toolkit::Color>& Pixels() const { return picture_.pixels(); }
  void SetPixel(int x, int y, toolkit::Color c) {
    picture_.SetPixel(x, y, c);
    fresh_ = Fresh::kDrawnOn;
  }
  void DrawBox(int x1, int y1, int x2, int y2, toolkit::Color c) {
    picture_.DrawBox(x1, y1, x2, y2, c);
    fresh_ = Fresh::kDrawnOn;
  }
  void DrawCircle(int x, int y, int r, toolkit::Color c) {
    picture_.DrawCircle(x, y, r, c);
    fresh_ = Fresh::kDrawnOn;
  }

  // The field put back as it stood: its pixels (Pixels() then) and what it held.
  void Load(const std::vector<toolkit::Color>& pixels, Fresh fresh) {
    picture_.LoadPixels(pixels);
    fresh_ = fresh;
  }

  // Whether the field is still as ClearField or ResetArena left it, so that a round starting on
  // it can be told by that name alone (its log).
  Fresh Freshness() const { return fresh_; }
  // ResetArena's last word: the pads alone stand on the field.
  void NotePadsAlone() { fresh_ = Fresh::kPads; }

 private:
  toolkit::Picture& picture_;
  Fresh fresh_ = Fresh::kClear;
};
