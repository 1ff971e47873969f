// Writes the game's icon as an SVG file for the desktop entry, from the shapes the window's
// icon is drawn from.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "assets/icon_shapes.h"

namespace {

std::string Colour(uint32_t argb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", argb & 0xFFFFFFu);
  return text;
}

// The SVG draws on the pixels' own grid: a trail's 2 px line runs through the middle of its
// 2 x 2 px corners and has square ends, so it covers just the pixels the window's icon fills.
std::string Svg() {
  const int size = icon::kSize;
  std::ostringstream s;
  s << R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- Vandrel's icon: four light trails on the black arena, one ending in a crash ring.
     Written by tools/icongen from assets/icon_shapes.h, which the window's icon shares. -->
)";
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 2 * size << "\" height=\""
    << 2 * size << "\" viewBox=\"0 0 " << size << " " << size << "\">\n";
  s << "  <rect x=\"0.5\" y=\"0.5\" width=\"" << size - 1 << "\" height=\"" << size - 1
    << "\" fill=\"" << Colour(icon::kArena) << "\" stroke=\"" << Colour(icon::kFrame)
    << "\" stroke-width=\"1\"/>\n";
  s << "  <g fill=\"none\" stroke-width=\"2\" stroke-linecap=\"square\" "
       "stroke-linejoin=\"miter\">\n";
  for (const icon::Trail& trail : icon::kTrails) {
    s << "    <path d=\"";
    for (int i = 0; i < trail.count; ++i) {
      s << (i == 0 ? "M" : " L") << trail.points[i].x + 1 << " " << trail.points[i].y + 1;
    }
    s << "\" stroke=\"" << Colour(trail.argb) << "\"/>\n";
  }
  s << "  </g>\n";
  // The ring's pixels have their centres r - 1 to about r + 1/2 px out; being pixels, they fill
  // a band about 2 px wide around r - 1/4.
  const icon::Ring& ring = icon::kCrash;
  s << "  <circle cx=\"" << ring.centre.x + 0.5 << "\" cy=\"" << ring.centre.y + 0.5 << "\" r=\""
    << ring.r - 0.25 << "\" fill=\"none\" stroke=\"" << Colour(ring.argb)
    << "\" stroke-width=\"2\"/>\n";
  s << "</svg>\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: icongen OUTPUT.svg\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << Svg();
  out.close();
  if (!out) {
    std::cerr << "icongen: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
