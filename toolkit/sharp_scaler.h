#pragma once
#include <cstdint>
#include <vector>

#include "toolkit/rect.h"

namespace toolkit {

// Fits the 800 x 600 screen into a window of any size, aspect kept, in software. Growing, it
// samples as if the screen were first blown up by a whole factor (the next one at or above the
// fit) and then smoothed down to the exact size ("sharp bilinear"): every game pixel keeps a
// solid core of the same width, so a one-pixel trail looks even at 1.8 x, and only the seams
// between pixels are blended. A window that holds an exact whole factor gets plain square
// blocks. Shrinking, each window pixel shows the brightest of the screen pixels it covers (the
// sum of the three channels, the first of equals): a one-pixel trail on the black arena stays
// on screen in its own colour in every row and column it crosses, where blending would dim it
// and sampling would drop it. Every rule reads the channels alike, so the screen may be given in
// any byte order (the browser's canvas wants RGBA).
class SharpScaler {
 public:
  // The picture as large as the window allows, centred, with black bars on the other sides.
  void Fit(int window_w, int window_h);

  // Where the picture lies in the window, in window pixels.
  const Rect& Picture() const { return picture_; }
  // The window pixels, within Picture(), that any pixel of the screen rectangle touches.
  Rect Cover(const Rect& screen_rect) const;
  // Writes the window rectangle out (within Picture()) from the 800 x 600 ARGB screen into dst,
  // which holds out's top-left pixel; dst_pitch in pixels.
  void Scale(const uint32_t* screen, const Rect& out, uint32_t* dst, int dst_pitch) const;
  // The screen pixel under a window position; outside the picture it lies outside 800 x 600.
  void ToScreen(int window_x, int window_y, int* x, int* y) const;

 private:
  // One output column (or row): the one or two source pixels it blends and the second's weight
  // in 256ths (0: the first alone).
  struct Tap {
    int16_t first;
    int16_t second;
    uint16_t weight;
  };
  // Each source pixel's span of output pixels that read it.
  struct Span {
    int begin = 0;
    int end = 0;  // one past
  };
  // Shrinking, a tap is the run of source pixels [first, second) that one output pixel covers.
  static void BuildAxis(int src_len, int dst_len, std::vector<Tap>& taps, std::vector<Span>& spans);
  static void BuildShrinkingAxis(int src_len, int dst_len, std::vector<Tap>& taps,
                                 std::vector<Span>& spans);
  void ScaleRow(const uint32_t* src_row, int out_x, int out_w, uint32_t* dst) const;
  void ShrinkRows(const uint32_t* screen, const Rect& r, uint32_t* dst, int dst_pitch) const;

  Rect picture_;
  bool shrink_x_ = false, shrink_y_ = false;
  std::vector<Tap> x_taps_, y_taps_;
  std::vector<Span> x_spans_, y_spans_;
  mutable std::vector<uint32_t> row_a_, row_b_;
};

}  // namespace toolkit
