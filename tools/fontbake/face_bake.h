#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fontbake {

// One character as the game's text path draws it; see toolkit/baked_font.h for the fields.
struct Glyph {
  int advance = 0;  // 26.6
  int box_left = 0, box_top = 0, box_width = 0, box_rows = 0;
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> coverage;  // rows * width bytes
};

struct Kerning {
  int first = 0, second = 0;  // slots
  int shift = 0;              // 26.6
};

struct Face {
  int pixel_size = 0;
  int ascent = 0;
  int height = 0;
  std::vector<Glyph> glyphs;  // slot 0 the missing-glyph box, then ' ' to '~'
  std::vector<Kerning> kerning;
};

// Opens the font file at the pixel size and measures, rasterises and shapes every slot the way
// SDL_ttf 2.20 does with normal hinting and HarfBuzz: the text was drawn that way before it was
// baked, and the baked text must not move by a pixel. Also checks that shaping any three slots in
// a row is the sum of its pairs, which is all the baked layout knows; false with *error if not.
bool BakeFace(const std::string& path, int pixel_size, Face* face, std::string* error);

}  // namespace fontbake
