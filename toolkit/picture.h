#pragma once
#include <cstdint>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/control.h"

namespace toolkit {

// A pixel field with a black background. It keeps its own image: panels that cover and uncover
// it leave it unchanged, and reading a pixel reads the kept image, never the screen.
class Picture : public Control {
 public:
  Picture(Window& window, Rect bounds);

  int FieldWidth() const { return Bounds().w; }
  int FieldHeight() const { return Bounds().h; }

  void Clear();
  // The colour at (x, y); -1 for any point outside the field.
  int32_t ReadPixel(int x, int y) const {
    if (!InField(x, y)) return -1;
    return static_cast<int32_t>(pixels_[y * FieldWidth() + x]);
  }
  // A point outside the field changes nothing.
  void SetPixel(int x, int y, Color c);
  // The filled box with the corners (x1, y1) and (x2, y2), both included.
  void DrawBox(int x1, int y1, int x2, int y2, Color c);
  // The one-pixel outline of the circle of radius r around (cx, cy). One fixed integer
  // algorithm, so the same centre and radius always give the same pixels.
  void DrawCircle(int cx, int cy, int r, Color c);

  const std::vector<Color>& pixels() const { return pixels_; }

  Layer layer() const override { return Layer::Windowed; }
  void Draw(DrawContext& ctx) const override;

 private:
  bool InField(int x, int y) const {
    return x >= 0 && y >= 0 && x < FieldWidth() && y < FieldHeight();
  }
  void Put(int x, int y, Color c) {
    if (InField(x, y)) pixels_[y * FieldWidth() + x] = c;
  }

  std::vector<Color> pixels_;
};

}  // namespace toolkit
