#pragma once
#include <cstdint>
#include <span>

namespace toolkit {

// The two faces as tools/fontbake measured and rasterised them at build time, with FreeType's
// normal hinting and HarfBuzz's shaping. Positions along the line are in 26.6 fixed point
// (1/64 pixel); everything else is in whole pixels. The data itself is generated
// (baked_fonts.cpp in the build tree).

// Slot 0 is the face's missing-glyph box; slots 1 to 95 are the characters ' ' to '~'.
inline constexpr int kBakedFirstChar = 32;
inline constexpr int kBakedLastChar = 126;
inline constexpr int kBakedSlotCount = kBakedLastChar - kBakedFirstChar + 2;

struct BakedGlyph {
  int32_t advance;  // 26.6, hinted
  // The box the line's size is measured from: left bearing, top above the baseline, size.
  int16_t box_left, box_top, box_width, box_rows;
  // The coverage bitmap, one byte a pixel, rows of `width` bytes from `offset` in the face's
  // coverage array. Its place usually equals the box, but is kept apart because the line's size
  // and the drawing come from the two separately.
  int16_t left, top, width, rows;
  uint32_t offset;
};

// A non-zero pen shift between two neighbouring slots, sorted by (first, second).
struct BakedKerning {
  uint8_t first, second;
  int16_t shift;  // 26.6
};

struct BakedFace {
  int pixel_size;  // the size the face was baked at
  int ascent;      // pixels above the baseline, rounded up
  int height;      // ascent plus descent, rounded up: the least height of a line
  std::span<const BakedGlyph> glyphs;  // kBakedSlotCount entries
  std::span<const BakedKerning> kerning;
  std::span<const uint8_t> coverage;
};

const BakedFace& BakedMenuFace();
const BakedFace& BakedPromptFace();

}  // namespace toolkit
