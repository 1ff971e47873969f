#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ai/heading.h"
#include "ai/pixel_view.h"

// A field drawn as text for the computer riders' tests: '.' free, anything else taken; 'H' the
// rider's head, 'O' another rider's head.
struct FieldSketch {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  ai::Point head;
  std::vector<ai::Point> others;

  explicit FieldSketch(const std::vector<std::string>& rows) {
    h = static_cast<int>(rows.size());
    w = static_cast<int>(rows[0].size());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const char c = rows[y][x];
        pixels.push_back(c == '.' ? 0u : 0x00FFFFFFu);
        if (c == 'H') head = {x, y};
        if (c == 'O') others.push_back({x, y});
      }
    }
  }
  ai::PixelView View() const { return {pixels.data(), w, h}; }
};
