#pragma once
// The game's icon as a few shapes on a 32 x 32 px grid: four light trails on the black arena,
// one of them ending in a crash ring. The window's icon is drawn from them pixel by pixel
// (backends/sdl/window_icon.cpp) and the desktop entry's SVG is written from them at build time
// (tools/icongen), so the two always show one picture. Colours are ARGB; later shapes lie on
// top of earlier ones.
#include <array>
#include <cstdint>

namespace icon {

constexpr int kSize = 32;  // px

constexpr uint32_t kArena = 0xFF000000;
constexpr uint32_t kFrame = 0xFF404040;  // the outermost pixel all round

struct Point {
  int x;
  int y;
};

// A trail 2 px wide, through points that are the top-left pixels of its 2 x 2 px corners.
struct Trail {
  uint32_t argb;
  int count;  // points used
  std::array<Point, 4> points;
};

constexpr std::array<Trail, 4> kTrails{{
    {0xFF00FF00, 4, {{{5, 26}, {15, 26}, {15, 17}, {22, 17}}}},  // right, up, right into the ring
    {0xFFFF8080, 4, {{{27, 5}, {18, 5}, {18, 12}, {10, 12}}}},   // left, down, left
    {0xFF8080FF, 3, {{{5, 5}, {5, 11}, {8, 11}}}},
    {0xFFFFFF80, 2, {{{26, 24}, {26, 28}}}},
}};

// Where the first trail met another: the pixels whose centres lie r - 1 to sqrt(r * r + r) px
// from the centre pixel's centre.
struct Ring {
  Point centre;
  int r;  // px
  uint32_t argb;
};

constexpr Ring kCrash{{23, 18}, 4, 0xFFFFFFFF};

}  // namespace icon
