#include "toolkit/sharp_scaler.h"

#include <algorithm>
#include <cstring>

#include "toolkit/canvas.h"

namespace toolkit {

namespace {

constexpr int kSrcW = Framebuffer::kWidth;
constexpr int kSrcH = Framebuffer::kHeight;

// a and b mixed, b weighing w/256; the alpha byte is always opaque.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

// How bright a pixel is: its three channels summed, whatever their order.
inline uint32_t Brightness(uint32_t p) { return (p & 0xFFu) + ((p >> 8) & 0xFFu) + ((p >> 16) & 0xFFu); }

// The brighter of a and b; a when they are equal.
inline uint32_t Brighter(uint32_t a, uint32_t b) { return Brightness(b) > Brightness(a) ? b : a; }

// Floor division for positions left of or above the picture.
int FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

}  // namespace

void SharpScaler::Fit(int window_w, int window_h) {
  window_w = std::max(window_w, 0);
  window_h = std::max(window_h, 0);
  int w = 0, h = 0;
  if (static_cast<int64_t>(window_w) * kSrcH >= static_cast<int64_t>(window_h) * kSrcW) {
    h = window_h;  // the height is what limits: bars left and right
    w = static_cast<int>((static_cast<int64_t>(h) * kSrcW + kSrcH / 2) / kSrcH);
  } else {
    w = window_w;
    h = static_cast<int>((static_cast<int64_t>(w) * kSrcH + kSrcW / 2) / kSrcW);
  }
  w = std::min(w, window_w);
  h = std::min(h, window_h);
  picture_ = {(window_w - w) / 2, (window_h - h) / 2, w, h};
  shrink_x_ = w > 0 && w < kSrcW;
  shrink_y_ = h > 0 && h < kSrcH;
  if (shrink_x_) {
    BuildShrinkingAxis(kSrcW, w, x_taps_, x_spans_);
  } else {
    BuildAxis(kSrcW, w, x_taps_, x_spans_);
  }
  if (shrink_y_) {
    BuildShrinkingAxis(kSrcH, h, y_taps_, y_spans_);
  } else {
    BuildAxis(kSrcH, h, y_taps_, y_spans_);
  }
  row_a_.assign(w, 0);
  row_b_.assign(w, 0);
}

void SharpScaler::BuildAxis(int src_len, int dst_len, std::vector<Tap>& taps,
                            std::vector<Span>& spans) {
  taps.assign(dst_len, Tap{0, 0, 0});
  spans.assign(src_len, Span{dst_len, 0});
  if (dst_len <= 0) {
    spans.assign(src_len, Span{0, 0});
    return;
  }
  // Growing: the whole factor at or above the fit; shrinking: none.
  const int64_t k = dst_len > src_len ? (dst_len + src_len - 1) / src_len : 1;
  const int64_t last = src_len * k - 1;
  const int64_t den = 2 * static_cast<int64_t>(dst_len);
  for (int i = 0; i < dst_len; ++i) {
    // The output pixel's centre in the blown-up picture's pixels, less half a pixel: the
    // integer part is the left tap, the rest the right tap's weight. Exact, in integers.
    const int64_t num = (2 * static_cast<int64_t>(i) + 1) * src_len * k - dst_len;
    const int64_t p = num / den;
    const int64_t rem = num % den;
    const int first = static_cast<int>(std::min(p, last) / k);
    const int second = static_cast<int>(std::min(p + 1, last) / k);
    int weight = first == second ? 0 : static_cast<int>((rem * 256 + dst_len) / den);
    Tap tap{static_cast<int16_t>(first), static_cast<int16_t>(first), 0};
    if (weight >= 256) {
      tap.first = tap.second = static_cast<int16_t>(second);
    } else if (weight > 0) {
      tap.second = static_cast<int16_t>(second);
      tap.weight = static_cast<uint16_t>(weight);
    }
    taps[i] = tap;
    for (int s : {static_cast<int>(tap.first), static_cast<int>(tap.second)}) {
      spans[s].begin = std::min(spans[s].begin, i);
      spans[s].end = std::max(spans[s].end, i + 1);
    }
  }
  // A source pixel no output reads (only when shrinking) borrows its neighbour's span, so that a
  // change there still repaints the pixels around it.
  for (int s = 0; s < src_len; ++s) {
    if (spans[s].end > spans[s].begin) continue;
    int n = s;
    while (n > 0 && spans[n].end <= spans[n].begin) --n;
    spans[s] = spans[n].end > spans[n].begin ? spans[n] : Span{0, 0};
  }
}

void SharpScaler::BuildShrinkingAxis(int src_len, int dst_len, std::vector<Tap>& taps,
                                     std::vector<Span>& spans) {
  taps.assign(dst_len, Tap{0, 0, 0});
  spans.assign(src_len, Span{0, 0});
  // Output pixel i covers the source pixels from i * src / dst up to (i + 1) * src / dst: runs
  // of one or more that together take every source pixel once.
  for (int i = 0; i < dst_len; ++i) {
    const int begin = static_cast<int>(static_cast<int64_t>(i) * src_len / dst_len);
    const int end = static_cast<int>(static_cast<int64_t>(i + 1) * src_len / dst_len);
    taps[i] = Tap{static_cast<int16_t>(begin), static_cast<int16_t>(end), 0};
    for (int s = begin; s < end; ++s) spans[s] = Span{i, i + 1};
  }
}

Rect SharpScaler::Cover(const Rect& screen_rect) const {
  const Rect r = screen_rect.Intersect(Framebuffer::kBounds);
  if (r.Empty() || picture_.Empty()) return {picture_.x, picture_.y, 0, 0};
  const int x0 = std::min(x_spans_[r.x].begin, x_spans_[r.Right() - 1].begin);
  const int x1 = std::max(x_spans_[r.x].end, x_spans_[r.Right() - 1].end);
  const int y0 = std::min(y_spans_[r.y].begin, y_spans_[r.Bottom() - 1].begin);
  const int y1 = std::max(y_spans_[r.y].end, y_spans_[r.Bottom() - 1].end);
  return {picture_.x + x0, picture_.y + y0, x1 - x0, y1 - y0};
}

void SharpScaler::ScaleRow(const uint32_t* src_row, int out_x, int out_w, uint32_t* dst) const {
  if (picture_.w == kSrcW) {
    std::memcpy(dst, src_row + out_x, static_cast<size_t>(out_w) * 4);
    return;
  }
  const Tap* tap = &x_taps_[out_x];
  if (shrink_x_) {
    for (int i = 0; i < out_w; ++i, ++tap) {
      uint32_t best = src_row[tap->first];
      for (int s = tap->first + 1; s < tap->second; ++s) best = Brighter(best, src_row[s]);
      dst[i] = best;
    }
    return;
  }
  for (int i = 0; i < out_w; ++i, ++tap) {
    const uint32_t a = src_row[tap->first];
    dst[i] = tap->weight == 0 ? a : Mix(a, src_row[tap->second], tap->weight);
  }
}

void SharpScaler::Scale(const uint32_t* screen, const Rect& out, uint32_t* dst,
                        int dst_pitch) const {
  const Rect r = out.Intersect(picture_);
  if (r.Empty()) return;
  dst += (r.y - out.y) * dst_pitch + (r.x - out.x);
  if (shrink_y_) {
    ShrinkRows(screen, r, dst, dst_pitch);
    return;
  }
  const int ox = r.x - picture_.x;
  const int oy = r.y - picture_.y;
  // The scaled source rows last made, so that the rows of one game pixel are scaled once.
  int row_a_src = -1, row_b_src = -1;
  for (int y = 0; y < r.h; ++y, dst += dst_pitch) {
    const Tap& tap = y_taps_[oy + y];
    if (row_a_src != tap.first) {
      if (row_b_src == tap.first) {
        std::swap(row_a_, row_b_);
        std::swap(row_a_src, row_b_src);
      } else {
        ScaleRow(screen + tap.first * kSrcW, ox, r.w, row_a_.data());
        row_a_src = tap.first;
      }
    }
    if (tap.weight == 0) {
      std::memcpy(dst, row_a_.data(), static_cast<size_t>(r.w) * 4);
      continue;
    }
    if (row_b_src != tap.second) {
      ScaleRow(screen + tap.second * kSrcW, ox, r.w, row_b_.data());
      row_b_src = tap.second;
    }
    for (int x = 0; x < r.w; ++x) dst[x] = Mix(row_a_[x], row_b_[x], tap.weight);
  }
}

void SharpScaler::ShrinkRows(const uint32_t* screen, const Rect& r, uint32_t* dst,
                             int dst_pitch) const {
  const int ox = r.x - picture_.x;
  const int oy = r.y - picture_.y;
  for (int y = 0; y < r.h; ++y, dst += dst_pitch) {
    const Tap& tap = y_taps_[oy + y];
    ScaleRow(screen + tap.first * kSrcW, ox, r.w, dst);
    for (int s = tap.first + 1; s < tap.second; ++s) {
      ScaleRow(screen + s * kSrcW, ox, r.w, row_a_.data());
      for (int x = 0; x < r.w; ++x) dst[x] = Brighter(dst[x], row_a_[x]);
    }
  }
}

void SharpScaler::ToScreen(int window_x, int window_y, int* x, int* y) const {
  if (picture_.Empty()) {
    *x = *y = -1;
    return;
  }
  // The screen pixel under the window pixel's centre.
  *x = FloorDiv((2 * static_cast<int64_t>(window_x - picture_.x) + 1) * kSrcW, 2 * picture_.w);
  *y = FloorDiv((2 * static_cast<int64_t>(window_y - picture_.y) + 1) * kSrcH, 2 * picture_.h);
}

}  // namespace toolkit
