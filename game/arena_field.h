#pragma once
#include <cstdint>

#include "toolkit/picture.h"

// The arena's pixels: at once the picture on screen and the collision map. Black is free; every
// other colour is an obstacle, and a point outside the field reads -1.
class ArenaField {
 public:
  explicit ArenaField(toolkit::Picture& picture) : picture_(picture) {}

  int Width() const { return picture_.FieldWidth(); }
  int Height() const { return picture_.FieldHeight(); }

  void ClearField() { picture_.Clear(); }
  int32_t ReadPixel(int x, int y) const { return picture_.ReadPixel(x, y); }
  void SetPixel(int x, int y, toolkit::Color c) { picture_.SetPixel(x, y, c); }
  void DrawBox(int x1, int y1, int x2, int y2, toolkit::Color c) {
    picture_.DrawBox(x1, y1, x2, y2, c);
  }
  void DrawCircle(int x, int y, int r, toolkit::Color c) { picture_.DrawCircle(x, y, r, c); }

 private:
  toolkit::Picture& picture_;
};
