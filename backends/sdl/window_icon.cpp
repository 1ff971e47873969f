/*
 * Paints the window icon in software into a square ARGB buffer that starts as the arena colour:
 * first a one-pixel frame on the edge, then each trail as 2 px strokes between consecutive points,
 * then the crash ring over them. The buffer is lent to SDL as a surface for the icon.
 */
#include "backends/sdl/window_icon.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "assets/icon_shapes.h"

namespace toolkit::sdl {

namespace {

using icon::kSize;  // the desktop scales it as it needs

class IconPixels {
 public:
  IconPixels() { pixels_.fill(icon::kArena); }

  void Put(int x, int y, uint32_t argb) {
    // Clips silently, since strokes widened by one pixel may reach just past the square.
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) pixels_[y * kSize + x] = argb;
  }
  // A 2 px wide axis-aligned stroke from a to b.
  void Stroke(icon::Point a, icon::Point b, uint32_t argb) {
    // The +1 on both axes widens the line to 2 px: a stroke from (3,5) to (7,5) fills x 3..8 and y
    // 5..6.
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y) + 1; ++y)
      for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x) + 1; ++x) Put(x, y, argb);
  }
  void Ring(int cx, int cy, int r, uint32_t argb) {
    for (int y = -r - 1; y <= r + 1; ++y)
      for (int x = -r - 1; x <= r + 1; ++x) {
        const int d2 = x * x + y * y;
        // Keeps squared distances from (r-1)² to r²+r; for r = 4 that is 9..20, a band one to two
        // pixels thick.
        if (d2 >= (r - 1) * (r - 1) && d2 <= r * r + r) Put(cx + x, cy + y, argb);
      }
  }
  void Frame(uint32_t argb) {
    for (int i = 0; i < kSize; ++i) {
      Put(i, 0, argb);
      Put(i, kSize - 1, argb);
      Put(0, i, argb);
      Put(kSize - 1, i, argb);
    }
  }
  uint32_t* data() { return pixels_.data(); }

 private:
  std::array<uint32_t, kSize * kSize> pixels_{};
};

}  // namespace

void SetWindowIcon(SDL_Window* window) {
  IconPixels pixels;
  pixels.Frame(icon::kFrame);
  for (const icon::Trail& trail : icon::kTrails)
    for (int i = 1; i < trail.count; ++i)
      pixels.Stroke(trail.points[i - 1], trail.points[i], trail.argb);
  pixels.Ring(icon::kCrash.centre.x, icon::kCrash.centre.y, icon::kCrash.r, icon::kCrash.argb);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32,
                                                            kSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;  // the window simply keeps the desktop's default icon
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace toolkit::sdl
