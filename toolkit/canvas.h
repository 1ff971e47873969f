#pragma once
#include <cstdint>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/rect.h"
#include "toolkit/text.h"

namespace toolkit {

// The 800 x 600 ARGB8888 picture that the backend presents.
struct Framebuffer {
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  static constexpr Rect kBounds{0, 0, kWidth, kHeight};
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight, 0xFF000000u);

  uint32_t At(int x, int y) const { return pixels[y * kWidth + x]; }
  Color ColorAt(int x, int y) const { return FromArgb(At(x, y)); }
};

// Drawing into the framebuffer, clipped to one rectangle in screen pixels.
class Canvas {
 public:
  Canvas(Framebuffer& fb, Rect clip);

  const Rect& clip() const { return clip_; }
  Canvas Clipped(const Rect& r) const { return Canvas(fb_, clip_.Intersect(r)); }

  void Fill(const Rect& r, Color c);
  void Frame(const Rect& r, Color c);  // one-pixel outline inside r
  // Text coverage blended in colour c over what is already there, top-left at (x, y).
  void Blend(const TextMask& mask, int x, int y, Color c);
  // Copies rows of 0x00BBGGRR pixels whose top-left lands at (x, y).
  void Blit(const Color* src, int src_w, int src_h, int x, int y);

 private:
  Framebuffer& fb_;
  Rect clip_;
};

}  // namespace toolkit
