/*
 * Draws into the shared framebuffer through a clip rectangle that the constructor has already cut
 * down to the screen, so each method only intersects its target with clip_ and then writes whole
 * rows directly. Fill and Blit convert the game's 0x00BBGGRR colours with ToArgb, while Blend
 * splits the colour into channels itself so it can mix them with the pixels already there.
 */
#include "toolkit/canvas.h"

namespace toolkit {

Canvas::Canvas(Framebuffer& fb, Rect clip)
    : fb_(fb), clip_(clip.Intersect(Framebuffer::kBounds)) {}

void Canvas::Fill(const Rect& r, Color c) {
  Rect a = r.Intersect(clip_);
  if (a.Empty()) return;
  uint32_t argb = ToArgb(c);
  for (int y = a.y; y < a.Bottom(); ++y) {
    uint32_t* row = &fb_.pixels[y * Framebuffer::kWidth];
    std::fill(row + a.x, row + a.Right(), argb);
  }
}

void Canvas::Frame(const Rect& r, Color c) {
  if (r.Empty()) return;
  Fill({r.x, r.y, r.w, 1}, c);
  Fill({r.x, r.Bottom() - 1, r.w, 1}, c);
  Fill({r.x, r.y, 1, r.h}, c);
  Fill({r.Right() - 1, r.y, 1, r.h}, c);
}

void Canvas::Blend(const TextMask& mask, int x, int y, Color c) {
  Rect a = Rect{x, y, mask.width, mask.height}.Intersect(clip_);
  if (a.Empty()) return;
  // The game colour keeps red in the low byte, but the framebuffer pixel keeps it in bits 16 to
  // 23, so the two are unpacked differently.
  const uint32_t fr = c & 0xFF, fg = (c >> 8) & 0xFF, fb = (c >> 16) & 0xFF;
  for (int py = a.y; py < a.Bottom(); ++py) {
    const uint8_t* src = &mask.alpha[(py - y) * mask.width];
    uint32_t* dst = &fb_.pixels[py * Framebuffer::kWidth];
    for (int px = a.x; px < a.Right(); ++px) {
      uint32_t k = src[px - x];
      // Zero coverage leaves the pixel exactly as it was and skips the arithmetic.
      if (k == 0) continue;
      uint32_t d = dst[px];
      uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
      // k of 255 parts text colour, the rest the old pixel, and +127 rounds to nearest; for
      // example fr 255, dr 0 and k 128 give (32640 + 127) / 255 = 128.
      dr = (fr * k + dr * (255 - k) + 127) / 255;
      dg = (fg * k + dg * (255 - k) + 127) / 255;
      db = (fb * k + db * (255 - k) + 127) / 255;
      dst[px] = 0xFF000000u | (dr << 16) | (dg << 8) | db;
    }
  }
}

void Canvas::Blit(const Color* src, int src_w, int src_h, int x, int y) {
  Rect a = Rect{x, y, src_w, src_h}.Intersect(clip_);
  if (a.Empty()) return;
  for (int py = a.y; py < a.Bottom(); ++py) {
    // (py - y) and (a.x - x) skip the source rows and columns that the clip cut off above and to
    // the left.
    const Color* s = &src[(py - y) * src_w + (a.x - x)];
    uint32_t* d = &fb_.pixels[py * Framebuffer::kWidth + a.x];
    for (int i = 0; i < a.w; ++i) d[i] = ToArgb(s[i]);
  }
}

}  // namespace toolkit
