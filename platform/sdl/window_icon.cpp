#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform::sdl {

namespace {

constexpr int kSize = 32;  // px; the desktop scales it as it needs

class IconPixels {
 public:
  IconPixels() { pixels_.fill(0xFF000000); }

  void Put(int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) pixels_[y * kSize + x] = argb;
  }
  // A 2 px wide axis-aligned stroke from (x1, y1) to (x2, y2).
  void Stroke(int x1, int y1, int x2, int y2, uint32_t argb) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2) + 1; ++y)
      for (int x = std::min(x1, x2); x <= std::max(x1, x2) + 1; ++x) Put(x, y, argb);
  }
  void Ring(int cx, int cy, int r, uint32_t argb) {
    for (int y = -r - 1; y <= r + 1; ++y)
      for (int x = -r - 1; x <= r + 1; ++x) {
        const int d2 = x * x + y * y;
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
  IconPixels icon;
  icon.Frame(0xFF404040);
  icon.Stroke(5, 26, 15, 26, 0xFF00FF00);  // player 1 rides right, then up, then right
  icon.Stroke(15, 17, 15, 26, 0xFF00FF00);
  icon.Stroke(15, 17, 22, 17, 0xFF00FF00);
  icon.Stroke(18, 5, 27, 5, 0xFFFF8080);  // player 2 rides left, then down, then left
  icon.Stroke(18, 5, 18, 12, 0xFFFF8080);
  icon.Stroke(10, 12, 18, 12, 0xFFFF8080);
  icon.Stroke(5, 5, 5, 11, 0xFF8080FF);
  icon.Stroke(5, 11, 8, 11, 0xFF8080FF);
  icon.Stroke(26, 24, 26, 28, 0xFFFFFF80);
  icon.Ring(23, 18, 4, 0xFFFFFFFF);  // where player 1 met a trail
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kSize, kSize, 32,
                                                            kSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;  // the window simply keeps the desktop's default icon
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace platform::sdl
