#include "toolkit/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "toolkit/canvas.h"

namespace {

using toolkit::Framebuffer;
using toolkit::Rect;
using toolkit::SharpScaler;

constexpr int kW = Framebuffer::kWidth;
constexpr int kH = Framebuffer::kHeight;

std::vector<uint32_t> RandomScreen(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> pixels(kW * kH);
  for (uint32_t& p : pixels) p = 0xFF000000u | (random() & 0xFFFFFFu);
  return pixels;
}

// The whole window as the scaler draws it, bars left as they are (0).
std::vector<uint32_t> ScaleAll(const SharpScaler& scaler, const std::vector<uint32_t>& screen,
                               int window_w, int window_h) {
  std::vector<uint32_t> window(static_cast<size_t>(window_w) * window_h, 0);
  const Rect& p = scaler.Picture();
  scaler.Scale(screen.data(), p, &window[static_cast<size_t>(p.y) * window_w + p.x], window_w);
  return window;
}

struct WindowCase {
  int w, h;
  Rect picture;
};

TEST(SharpScalerTest, FitsThePictureAsLargeAsTheWindowAllowsWithItsAspectKept) {
  const WindowCase cases[] = {
      {800, 600, {0, 0, 800, 600}},       {1920, 1080, {240, 0, 1440, 1080}},
      {3840, 2160, {480, 0, 2880, 2160}}, {1600, 1200, {0, 0, 1600, 1200}},
      {2400, 1800, {0, 0, 2400, 1800}},   {1024, 768, {0, 0, 1024, 768}},
      {900, 700, {0, 12, 900, 675}},      {640, 480, {0, 0, 640, 480}},
      {800, 1000, {0, 200, 800, 600}},    {1366, 768, {171, 0, 1024, 768}},
  };
  for (const WindowCase& c : cases) {
    SharpScaler scaler;
    scaler.Fit(c.w, c.h);
    EXPECT_EQ(scaler.Picture(), c.picture) << c.w << " x " << c.h;
  }
}

TEST(SharpScalerTest, WholeFactorsGiveSquareBlocksOfTheScreensOwnPixels) {
  const std::vector<uint32_t> screen = RandomScreen(1);
  for (int k : {1, 2, 3}) {
    SharpScaler scaler;
    scaler.Fit(kW * k, kH * k);
    const std::vector<uint32_t> window = ScaleAll(scaler, screen, kW * k, kH * k);
    for (int y = 0; y < kH * k; ++y)
      for (int x = 0; x < kW * k; ++x)
        ASSERT_EQ(window[static_cast<size_t>(y) * kW * k + x], screen[(y / k) * kW + x / k])
            << "factor " << k << " at " << x << ", " << y;
  }
}

// One lit column of the screen, scaled: what each window column of the picture shows of it, as
// the green level of the picture's middle row.
std::vector<int> LineProfile(const SharpScaler& scaler, int column) {
  std::vector<uint32_t> screen(kW * kH, 0xFF000000u);
  for (int y = 0; y < kH; ++y) screen[y * kW + column] = 0xFF00FF00u;
  const Rect& p = scaler.Picture();
  std::vector<uint32_t> row(p.w);
  scaler.Scale(screen.data(), {p.x, p.y + p.h / 2, p.w, 1}, row.data(), p.w);
  std::vector<int> profile;
  for (uint32_t pixel : row) profile.push_back((pixel >> 8) & 0xFF);
  return profile;
}

TEST(SharpScalerTest, EveryOnePixelTrailStaysSolidAndSharpAtInBetweenFactors) {
  // 1.28, 1.8 and 3.6 times. Blown up k times and smoothed down, each screen column keeps a core
  // of at least 1 - (k / factor - 1) / 2 of its strength, and blending reaches no further than
  // the neighbouring window column on each side.
  const std::pair<int, int> windows[] = {{1024, 768}, {1920, 1080}, {3840, 2160}};
  for (auto [w, h] : windows) {
    SharpScaler scaler;
    scaler.Fit(w, h);
    const double factor = scaler.Picture().w / double(kW);
    const double k = std::ceil(factor);
    const double core = 1 - (k / factor - 1) / 2;
    for (int column = 0; column < kW; ++column) {
      const std::vector<int> profile = LineProfile(scaler, column);
      int peak = 0, first = -1, last = -1, solid = 0;
      for (int x = 0; x < static_cast<int>(profile.size()); ++x) {
        if (profile[x] == 0) continue;
        peak = std::max(peak, profile[x]);
        if (first < 0) first = x;
        last = x;
        if (profile[x] == 255) ++solid;
      }
      ASSERT_GE(first, 0) << w << " x " << h << ": column " << column << " vanished";
      EXPECT_GE(peak, std::floor(core * 255)) << w << " x " << h << ", column " << column;
      EXPECT_GE(solid, static_cast<int>(factor) - 1) << w << " x " << h << ", column " << column;
      EXPECT_LE(last - first + 1, static_cast<int>(factor) + 2)
          << w << " x " << h << ", column " << column;
    }
  }
}

// Below 1x each window pixel shows the brightest screen pixel it covers: a one-pixel trail in
// any row or column, on the black arena, shows in the window in its own colour, whole.
TEST(SharpScalerTest, ShrinkingKeepsEveryOnePixelTrailWholeInItsColour) {
  constexpr uint32_t kBlack = 0xFF000000u;
  constexpr uint32_t kTrails[] = {0xFF00FF00u, 0xFFFF8080u, 0xFF0000FFu, 0xFFFFFF00u};
  const std::pair<int, int> windows[] = {{1280, 560}, {900, 500}, {640, 480}, {799, 599}, {300, 225}};
  for (auto [w, h] : windows) {
    SharpScaler scaler;
    scaler.Fit(w, h);
    const Rect& p = scaler.Picture();
    ASSERT_LT(p.w, kW);
    std::vector<uint32_t> screen(kW * kH, kBlack);
    std::vector<uint32_t> line(std::max(p.w, p.h));
    // A horizontal trail in row y: down the picture's middle column exactly one window row holds
    // its colour, and along that row every pixel does.
    for (int y = 0; y < kH; ++y) {
      const uint32_t trail = kTrails[y % 4];
      for (int x = 0; x < kW; ++x) screen[y * kW + x] = trail;
      scaler.Scale(screen.data(), {p.x + p.w / 2, p.y, 1, p.h}, line.data(), 1);
      int rows = 0, at = -1;
      for (int i = 0; i < p.h; ++i) {
        if (line[i] == trail) ++rows, at = i;
        else ASSERT_EQ(line[i], kBlack) << w << " x " << h << ", row " << y;
      }
      ASSERT_EQ(rows, 1) << w << " x " << h << ": trail in row " << y;
      scaler.Scale(screen.data(), {p.x, p.y + at, p.w, 1}, line.data(), p.w);
      for (int i = 0; i < p.w; ++i) ASSERT_EQ(line[i], trail) << w << " x " << h << ", row " << y;
      for (int x = 0; x < kW; ++x) screen[y * kW + x] = kBlack;
    }
    // A vertical trail in column x: across the middle row exactly one window column holds it.
    for (int x = 0; x < kW; ++x) {
      const uint32_t trail = kTrails[x % 4];
      for (int y = 0; y < kH; ++y) screen[y * kW + x] = trail;
      scaler.Scale(screen.data(), {p.x, p.y + p.h / 2, p.w, 1}, line.data(), p.w);
      int columns = 0;
      for (int i = 0; i < p.w; ++i) {
        if (line[i] == trail) ++columns;
        else ASSERT_EQ(line[i], kBlack) << w << " x " << h << ", column " << x;
      }
      ASSERT_EQ(columns, 1) << w << " x " << h << ": trail in column " << x;
      for (int y = 0; y < kH; ++y) screen[y * kW + x] = kBlack;
    }
  }
}

// Where trails meet below 1x, the brighter shows, whichever comes first; among equals the first.
TEST(SharpScalerTest, ShrinkingShowsTheBrightestOfTheCoveredPixels) {
  struct Case {
    uint32_t first, second, shown;
  };
  const Case cases[] = {
      {0xFF000000u, 0xFF00FF00u, 0xFF00FF00u},  // black, then a trail: the trail
      {0xFF00FF00u, 0xFF000000u, 0xFF00FF00u},  // a trail, then black: the trail
      {0xFF404040u, 0xFFFFFFFFu, 0xFFFFFFFFu},  // grey, then white: the white
      {0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u},  // equally bright: the first
      {0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu},
  };
  SharpScaler scaler;
  scaler.Fit(kW / 2, kH / 2);  // each window pixel covers a 2 x 2 block
  ASSERT_EQ(scaler.Picture(), (Rect{0, 0, kW / 2, kH / 2}));
  for (const Case& c : cases) {
    for (bool across : {true, false}) {
      std::vector<uint32_t> screen(kW * kH, 0xFF000000u);
      // The two pixels side by side, or one above the other, in the block of window pixel (5, 5).
      screen[10 * kW + 10] = c.first;
      screen[(across ? 10 : 11) * kW + (across ? 11 : 10)] = c.second;
      uint32_t shown = 0;
      scaler.Scale(screen.data(), {5, 5, 1, 1}, &shown, 1);
      EXPECT_EQ(shown, c.shown) << std::hex << c.first << " " << c.second << (across ? " across" : " down");
    }
  }
}

// Redrawing only what covers the changed rectangles gives the same window as redrawing it all:
// what a present of the dirty rectangles relies on.
TEST(SharpScalerTest, RedrawingTheCoverOfAChangeMatchesRedrawingEverything) {
  const std::pair<int, int> windows[] = {{800, 600},   {1024, 768}, {1920, 1080}, {3840, 2160},
                                         {1600, 1200}, {640, 480},  {900, 700},   {1280, 560},
                                         {900, 500}};
  const Rect changes[] = {{0, 0, 1, 1},     {799, 599, 1, 1}, {400, 300, 1, 1},
                          {37, 123, 3, 1},  {5, 35, 645, 2},  {171, 199, 312, 202},
                          {798, 0, 2, 600}, {-5, -5, 10, 10}};
  const std::vector<uint32_t> before = RandomScreen(2);
  for (auto [w, h] : windows) {
    SharpScaler scaler;
    scaler.Fit(w, h);
    for (const Rect& change : changes) {
      std::vector<uint32_t> after = before;
      const Rect r = change.Intersect(Framebuffer::kBounds);
      for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x) after[y * kW + x] ^= 0x00FFFFFFu;
      std::vector<uint32_t> window = ScaleAll(scaler, before, w, h);
      const Rect cover = scaler.Cover(change);
      ASSERT_TRUE(scaler.Picture().Contains(cover));
      scaler.Scale(after.data(), cover, &window[static_cast<size_t>(cover.y) * w + cover.x], w);
      ASSERT_EQ(window, ScaleAll(scaler, after, w, h))
          << w << " x " << h << ", change at " << change.x << ", " << change.y;
    }
  }
}

TEST(SharpScalerTest, PointerPositionsMapToTheScreenPixelShownThere) {
  const std::pair<int, int> windows[] = {
      {800, 600}, {1024, 768}, {1920, 1080}, {3840, 2160}, {900, 700}};
  for (auto [w, h] : windows) {
    SharpScaler scaler;
    scaler.Fit(w, h);
    const Rect& p = scaler.Picture();
    int x = 0, y = 0;
    // The window pixel at the middle of each screen pixel maps back to it.
    for (int sx = 0; sx < kW; ++sx) {
      scaler.ToScreen(p.x + ((2 * sx + 1) * p.w) / (2 * kW), p.y, &x, &y);
      ASSERT_EQ(x, sx) << w << " x " << h;
    }
    for (int sy = 0; sy < kH; ++sy) {
      scaler.ToScreen(p.x, p.y + ((2 * sy + 1) * p.h) / (2 * kH), &x, &y);
      ASSERT_EQ(y, sy) << w << " x " << h;
    }
    // The bars lie outside the screen on every side.
    scaler.ToScreen(p.x - 1, p.y - 1, &x, &y);
    EXPECT_LT(x, 0);
    EXPECT_LT(y, 0);
    scaler.ToScreen(p.Right(), p.Bottom(), &x, &y);
    EXPECT_GE(x, kW);
    EXPECT_GE(y, kH);
  }
}

}  // namespace
