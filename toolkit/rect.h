/*
 * Integer rectangles with half-open edges: Right and Bottom are one past the last pixel, so a
 * width w covers columns x to x + w - 1.
 */
#pragma once
#include <algorithm>

namespace toolkit {

// A rectangle of whole pixels: left, top, width, height.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  int Right() const { return x + w; }  // one past the last column
  int Bottom() const { return y + h; }  // one past the last row
  bool Empty() const { return w <= 0 || h <= 0; }
  bool Contains(int px, int py) const { return px >= x && py >= y && px < Right() && py < Bottom(); }
  bool Contains(const Rect& r) const {
    return r.x >= x && r.y >= y && r.Right() <= Right() && r.Bottom() <= Bottom();
  }
  Rect Offset(int dx, int dy) const { return {x + dx, y + dy, w, h}; }
  Rect Intersect(const Rect& r) const {
    int l = std::max(x, r.x), t = std::max(y, r.y);
    int rr = std::min(Right(), r.Right()), b = std::min(Bottom(), r.Bottom());
    // Rectangles that do not overlap give an empty one at the clamped corner: {0,0,5,5} and
    // {10,0,5,5} give {10,0,0,0}.
    if (rr <= l || b <= t) return {l, t, 0, 0};
    return {l, t, rr - l, b - t};
  }
  Rect Union(const Rect& r) const {
    // An empty side adds nothing, so a union begun from an empty rectangle gives the other one
    // unchanged.
    if (Empty()) return r;
    if (r.Empty()) return *this;
    int l = std::min(x, r.x), t = std::min(y, r.y);
    return {l, t, std::max(Right(), r.Right()) - l, std::max(Bottom(), r.Bottom()) - t};
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace toolkit
