#pragma once
#include <vector>

#include "toolkit/rect.h"

namespace toolkit {

// The parts of the screen that changed since the last composition: a few rectangles, merged
// when they touch so that a growing trail stays one rectangle per rider.
class DirtyRegion {
 public:
  static constexpr int kMaxRects = 8;

  void Add(const Rect& r);
  bool Empty() const { return rects_.empty(); }
  const std::vector<Rect>& rects() const { return rects_; }
  void Clear() { rects_.clear(); }

 private:
  std::vector<Rect> rects_;
};

}  // namespace toolkit
