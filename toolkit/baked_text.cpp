#include "toolkit/baked_text.h"

#include <algorithm>
#include <vector>

#include "toolkit/baked_font.h"

namespace toolkit {

namespace {

// Whole pixels of a 26.6 position, rounded down also when negative.
constexpr int Floor26(int v) { return (v & -64) / 64; }

// How many bytes a UTF-8 sequence takes: the whole sequence when all its continuation bytes are
// there, else the lead byte alone, which then stands for one character of its own (as HarfBuzz
// reads broken UTF-8).
size_t SequenceLength(std::string_view text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  const size_t wanted = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 1;
  if (at + wanted > text.size()) return 1;
  for (size_t i = 1; i < wanted; ++i) {
    if ((static_cast<uint8_t>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return wanted;
}

// The slot of each character: printable ASCII its own, everything else the missing-glyph box
// (slot 0). The text ends at a NUL.
std::vector<uint8_t> SlotsOf(std::string_view text) {
  std::vector<uint8_t> slots;
  slots.reserve(text.size());
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte >= kBakedFirstChar && byte <= kBakedLastChar) {
      slots.push_back(static_cast<uint8_t>(byte - kBakedFirstChar + 1));
      ++i;
    } else {
      slots.push_back(0);
      i += SequenceLength(text, i);
    }
  }
  return slots;
}

int KerningOf(const BakedFace& face, uint8_t first, uint8_t second) {
  auto it = std::lower_bound(face.kerning.begin(), face.kerning.end(), std::pair{first, second},
                             [](const BakedKerning& k, std::pair<uint8_t, uint8_t> key) {
                               return std::pair{k.first, k.second} < key;
                             });
  if (it == face.kerning.end() || it->first != first || it->second != second) return 0;
  return it->shift;
}

}  // namespace

TextMask BakedTextRasterizer::Render(Font font, std::string_view text) {
  const BakedFace& face = font == Font::Menu ? BakedMenuFace() : BakedPromptFace();
  const std::vector<uint8_t> slots = SlotsOf(text);

  // The pen of each glyph, and the box around all glyph boxes, the pen's end and the line height.
  std::vector<int> pens(slots.size());
  int pen = 0;
  int min_x = 0, max_x = 0, min_y = 0, max_y = face.height;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (i > 0) pen += KerningOf(face, slots[i - 1], slots[i]);
    pens[i] = pen;
    const BakedGlyph& g = face.glyphs[slots[i]];
    const int x = Floor26(pen) + g.box_left;
    const int y = face.ascent - g.box_top;
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x + g.box_width);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y + g.box_rows);
    pen += g.advance;
  }
  max_x = std::max(max_x, Floor26(pen));

  TextMask mask;
  if (max_x == min_x) return mask;  // nothing to draw, not even a blank
  mask.width = max_x - min_x;
  mask.height = max_y - min_y;
  mask.alpha.assign(static_cast<size_t>(mask.width) * mask.height, 0);
  // A glyph that would start left of or above the box moves the whole line instead.
  const int start_x = -min_x;
  const int start_y = -min_y;

  for (size_t i = 0; i < slots.size(); ++i) {
    const BakedGlyph& g = face.glyphs[slots[i]];
    const int gx = start_x + Floor26(pens[i]) + g.left;
    const int gy = start_y + face.ascent - g.top;
    // The bitmap may reach past the box the size came from; what lies outside is cut off.
    const int x0 = std::max(0, gx), x1 = std::min(mask.width, gx + g.width);
    const int y0 = std::max(0, gy), y1 = std::min(mask.height, gy + g.rows);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* src = &face.coverage[g.offset + static_cast<size_t>(y - gy) * g.width];
      uint8_t* dst = &mask.alpha[static_cast<size_t>(y) * mask.width];
      for (int x = x0; x < x1; ++x) dst[x] |= src[x - gx];
    }
  }
  return mask;
}

}  // namespace toolkit
