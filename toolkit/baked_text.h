#pragma once
#include "toolkit/text.h"

namespace toolkit {

// Text from the faces baked at build time (toolkit/baked_font.h), laid out and composed the way
// SDL_ttf 2.20's blended rendering did it with the same faces, sizes and hinting, to the byte:
// the mask's size comes from the glyphs' boxes, the pen moves in 1/64 pixel by the hinted
// advances and the kerning pairs, a glyph lands on the whole pixel left of its pen, and where
// glyphs overlap their coverage bytes are OR-ed.
//
// Printable ASCII is all the game shows, and all that is baked. Every other character draws the
// face's missing-glyph box, as SDL_ttf does for a character the face lacks, for a control
// character and for each byte of broken UTF-8. Where a face does have a glyph outside printable
// ASCII (an accented letter, a dash, U+FFFD, a zero-width space, the prompt face's carriage
// return), SDL_ttf drew that glyph and this draws the box. The text ends at a NUL, as a C string
// did.
class BakedTextRasterizer : public TextRasterizer {
 public:
  TextMask Render(Font font, std::string_view text) override;
};

}  // namespace toolkit
