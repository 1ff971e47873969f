/*
 * Bakes one scalable face at a pixel size into a fixed table of glyphs plus pair kerning, loaded,
 * hinted, shaped and rendered the way SDL_ttf does. BakeFace opens the face with FreeType, picks
 * its charmap, sizes it and wraps it in a HarfBuzz font that uses the same load flags. Slot 0
 * holds a character the face lacks, and the other slots hold consecutive characters from
 * kFirstChar; each is shaped alone for its advance and then rasterised. Every pair is then shaped
 * for its kerning, and every triple is shaped to prove that laying out a line is just the sum of
 * its pairs; any mismatch fails with a message in *error.
 */
#include "tools/fontbake/face_bake.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <array>
#include <cstdio>
#include <memory>

#include "toolkit/baked_font.h"

namespace fontbake {

namespace {

constexpr int kFirstChar = toolkit::kBakedFirstChar;
constexpr int kSlotCount = toolkit::kBakedSlotCount;

// Characters that the faces lack, for measuring the missing-glyph box: the first the face
// really lacks stands for all of them.
constexpr std::array<hb_codepoint_t, 3> kMissingCandidates = {0x4E00, 0xAC00, 0x0E01};

// What SDL_ttf loads every glyph with at TTF_HINTING_NORMAL.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

// Whole pixels below a 26.6 value: the mask clears the six fraction bits, so 127 gives 64 / 64 = 1
// and -1 gives -64 / 64 = -1.
int Floor26(FT_Pos v) { return static_cast<int>((v & -64) / 64); }
// Adding 63 first rounds up: 65 becomes 128, giving 2, while 64 becomes 127 and stays 1.
int Ceil26(FT_Pos v) { return Floor26(v + 63); }

// Deleters that free each FreeType and HarfBuzz handle on every early return of BakeFace; declared
// later there, the face goes before the library.
struct LibraryCloser {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceCloser {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
struct HbFontCloser {
  void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};
struct HbBufferCloser {
  void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

// One shaped run: glyph ids, pen positions (26.6) and the pen's end.
struct Run {
  std::vector<hb_codepoint_t> ids;
  // Each glyph's pen: the sum of the earlier advances plus its own x offset, in 26.6 units.
  std::vector<int> pen;
  // The sum of all advances, where a following glyph would start.
  int end = 0;
  // Set when any glyph moves vertically, which the baked layout cannot express.
  bool vertical_moves = false;
};

class Shaper {
 public:
  // One buffer serves every Shape call; Shape clears it first.
  explicit Shaper(hb_font_t* font) : font_(font), buffer_(hb_buffer_create()) {}

  // Shaped as SDL_ttf shapes a line: left to right, script left unknown, default features.
  Run Shape(const hb_codepoint_t* text, int length) {
    hb_buffer_clear_contents(buffer_.get());
    hb_buffer_set_direction(buffer_.get(), HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_.get(), HB_SCRIPT_UNKNOWN);
    hb_buffer_add_utf32(buffer_.get(), text, length, 0, length);
    hb_shape(font_, buffer_.get(), nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_.get(), &count);
    // Both arrays hold count entries, one per output glyph; after shaping, codepoint holds a glyph
    // id, not a character.
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_.get(), &count);
    Run run;
    for (unsigned i = 0; i < count; ++i) {
      run.ids.push_back(info[i].codepoint);
      run.pen.push_back(run.end + pos[i].x_offset);
      run.end += pos[i].x_advance;
      if (pos[i].y_offset != 0 || pos[i].y_advance != 0) run.vertical_moves = true;
    }
    return run;
  }

 private:
  hb_font_t* font_;
  std::unique_ptr<hb_buffer_t, HbBufferCloser> buffer_;
};

// Names a slot for error messages: slot 0 by its code point in hexadecimal, e.g. U+4E00, and slot
// s as the quoted character kFirstChar + s - 1.
std::string SlotName(int slot, hb_codepoint_t missing) {
  if (slot == 0) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", missing);
    return text;
  }
  return std::string("'") + static_cast<char>(kFirstChar + slot - 1) + "'";
}

// The charmap SDL_ttf picks: full Unicode first, then the 16-bit Unicode ones.
void SelectCharmap(FT_Face face) {
  for (int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap map = face->charmaps[i];
    if (map->platform_id == 3 && map->encoding_id == 10) {
      FT_Set_Charmap(face, map);
      return;
    }
  }
  // This pass runs only when no full map was found; if it finds nothing either, the face keeps the
  // charmap FreeType chose on opening.
  for (int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap map = face->charmaps[i];
    if ((map->platform_id == 3 && (map->encoding_id == 1 || map->encoding_id == 0)) ||
        (map->platform_id == 2 && map->encoding_id == 1) || map->platform_id == 0) {
      FT_Set_Charmap(face, map);
      return;
    }
  }
}

// The box SDL_ttf sizes a line with: FreeType's bitmap placement right after loading, or the
// outline's metrics when FreeType left it empty.
void MeasureBox(FT_GlyphSlot slot, Glyph* glyph) {
  glyph->box_left = slot->bitmap_left;
  glyph->box_top = slot->bitmap_top;
  glyph->box_width = static_cast<int>(slot->bitmap.width);
  glyph->box_rows = static_cast<int>(slot->bitmap.rows);
  // An all-zero placement counts as empty, and the box then comes from the outline metrics,
  // rounded outward to whole pixels.
  if (glyph->box_left == 0 && glyph->box_top == 0 && glyph->box_width == 0 &&
      glyph->box_rows == 0) {
    const FT_Glyph_Metrics& m = slot->metrics;
    const int minx = Floor26(m.horiBearingX);
    const int maxx = Ceil26(m.horiBearingX + m.width);
    const int maxy = Floor26(m.horiBearingY);
    // The bottom edge is the top minus the height rounded up, so box_rows equals Ceil26(height).
    const int miny = maxy - Ceil26(m.height);
    glyph->box_left = minx;
    glyph->box_top = maxy;
    glyph->box_width = maxx - minx;
    glyph->box_rows = maxy - miny;
  }
}

// Stores the box from a plain load, then the drawn bitmap's placement and its coverage rows,
// copied into a tight width by rows buffer; false with *error set on any FreeType failure or on a
// non-grey bitmap.
bool Rasterise(FT_Face face, FT_UInt id, Glyph* glyph, std::string* error) {
  if (FT_Load_Glyph(face, id, kLoadFlags) != 0) {
    *error = "cannot load glyph " + std::to_string(id);
    return false;
  }
  MeasureBox(face->glyph, glyph);
  // Drawing loads the glyph again, asking for colour as SDL_ttf's blended text does.
  if (FT_Load_Glyph(face, id, kLoadFlags | FT_LOAD_COLOR) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    *error = "cannot render glyph " + std::to_string(id);
    return false;
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // An empty bitmap may have any pixel mode; only a non-empty one must hold one byte per pixel.
  if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    *error = "glyph " + std::to_string(id) + " is not an 8-bit coverage bitmap";
    return false;
  }
  glyph->left = face->glyph->bitmap_left;
  glyph->top = face->glyph->bitmap_top;
  glyph->width = static_cast<int>(bitmap.width);
  // A zero-width bitmap gets no rows, so its coverage stays empty.
  glyph->rows = bitmap.width == 0 ? 0 : static_cast<int>(bitmap.rows);
  glyph->coverage.clear();
  for (int y = 0; y < glyph->rows; ++y) {
    // pitch is the byte stride of a row and may be wider than width, so rows are copied one by
    // one.
    const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
    glyph->coverage.insert(glyph->coverage.end(), row, row + glyph->width);
  }
  return true;
}

}  // namespace

bool BakeFace(const std::string& path, int pixel_size, Face* out, std::string* error) {
  FT_Library raw_library = nullptr;
  if (FT_Init_FreeType(&raw_library) != 0) {
    *error = "cannot start FreeType";
    return false;
  }
  // Wrapped only once creation succeeded, so each deleter gets a handle that was really made.
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(raw_library);
  FT_Face raw_face = nullptr;
  if (FT_New_Face(library.get(), path.c_str(), 0, &raw_face) != 0) {
    *error = "cannot open " + path;
    return false;
  }
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(raw_face);
  if (!FT_IS_SCALABLE(face.get())) {
    *error = path + " is not a scalable font";
    return false;
  }
  SelectCharmap(face.get());
  // SDL_ttf asks for the point size at FreeType's default 72 dpi: points are pixels.
  if (FT_Set_Char_Size(face.get(), 0, pixel_size * 64, 0, 0) != 0) {
    *error = "cannot size " + path;
    return false;
  }
  std::unique_ptr<hb_font_t, HbFontCloser> hb_font(hb_ft_font_create(face.get(), nullptr));
  // HarfBuzz's advances must be the hinted ones the glyphs are drawn with.
  hb_ft_font_set_load_flags(hb_font.get(), kLoadFlags);
  hb_ft_font_changed(hb_font.get());

  Face baked;
  baked.pixel_size = pixel_size;
  // y_scale turns font units into 26.6 pixels; ascent and height are rounded up to whole pixels.
  const FT_Fixed scale = face->size->metrics.y_scale;
  baked.ascent = Ceil26(FT_MulFix(face->ascender, scale));
  baked.height = Ceil26(FT_MulFix(face->ascender - face->descender, scale));

  // 0 means none found yet; FT_Get_Char_Index returns 0 for a character the face has no glyph for.
  hb_codepoint_t missing = 0;
  for (hb_codepoint_t c : kMissingCandidates) {
    if (FT_Get_Char_Index(face.get(), c) == 0) {
      missing = c;
      break;
    }
  }
  if (missing == 0) {
    *error = path + " has every character tried for the missing-glyph box";
    return false;
  }
  std::array<hb_codepoint_t, kSlotCount> chars{};
  chars[0] = missing;
  // Slot s from 1 up holds character kFirstChar + s - 1, so slot 1 is kFirstChar itself.
  for (int slot = 1; slot < kSlotCount; ++slot) chars[slot] = kFirstChar + slot - 1;

  Shaper shaper(hb_font.get());
  std::array<FT_UInt, kSlotCount> ids{};
  baked.glyphs.resize(kSlotCount);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    ids[slot] = FT_Get_Char_Index(face.get(), chars[slot]);
    const Run run = shaper.Shape(&chars[slot], 1);
    // A lone character must shape to exactly the glyph its charmap gives, at pen 0 and with no
    // vertical move; otherwise drawing glyph by glyph would not match shaped text.
    if (run.ids.size() != 1 || run.ids[0] != ids[slot] || run.pen[0] != 0 || run.vertical_moves) {
      *error = SlotName(slot, missing) + " does not shape to its own glyph alone";
      return false;
    }
    // The advance is HarfBuzz's, in 26.6 units, hinted through the load flags set on hb_font.
    baked.glyphs[slot].advance = run.end;
    if (!Rasterise(face.get(), ids[slot], &baked.glyphs[slot], error)) return false;
  }

  // Kerning is what shaping a pair moves the second glyph by, beyond the first one's advance.
  std::vector<int> shift(kSlotCount * kSlotCount, 0);
  for (int a = 0; a < kSlotCount; ++a) {
    for (int b = 0; b < kSlotCount; ++b) {
      const hb_codepoint_t pair[2] = {chars[a], chars[b]};
      const Run run = shaper.Shape(pair, 2);
      const int advance_a = baked.glyphs[a].advance;
      const int advance_b = baked.glyphs[b].advance;
      // The pair must keep both glyphs and start at 0, and its end must lie exactly one plain
      // advance past the second pen, so that a shift of the second glyph is its only effect.
      if (run.ids.size() != 2 || run.ids[0] != ids[a] || run.ids[1] != ids[b] || run.pen[0] != 0 ||
          run.vertical_moves || run.end != run.pen[1] + advance_b) {
        *error = "the pair " + SlotName(a, missing) + " " + SlotName(b, missing) +
                 " shapes to other glyphs or places than two kerned ones";
        return false;
      }
      // Example: advance_a 640 and pen[1] 576 give k = -64, one pixel closer; a zero shift stays
      // only in shift and is not listed in kerning.
      const int k = run.pen[1] - advance_a;
      shift[a * kSlotCount + b] = k;
      if (k != 0) baked.kerning.push_back({a, b, k});
    }
  }

  // The baked layout adds up pairs; make sure no run of three does anything else.
  for (int a = 0; a < kSlotCount; ++a) {
    for (int b = 0; b < kSlotCount; ++b) {
      // The pen of b that the pair table predicts: a's advance plus the a-b shift.
      const int pen_b = baked.glyphs[a].advance + shift[a * kSlotCount + b];
      for (int c = 0; c < kSlotCount; ++c) {
        const hb_codepoint_t triple[3] = {chars[a], chars[b], chars[c]};
        const Run run = shaper.Shape(triple, 3);
        // The pen of c adds b's advance and the b-c shift; the shaped triple must match both pens
        // and its end exactly. This loop shapes kSlotCount cubed runs.
        const int pen_c = pen_b + baked.glyphs[b].advance + shift[b * kSlotCount + c];
        if (run.ids.size() != 3 || run.ids[0] != ids[a] || run.ids[1] != ids[b] ||
            run.ids[2] != ids[c] || run.pen[1] != pen_b || run.pen[2] != pen_c ||
            run.end != pen_c + baked.glyphs[c].advance || run.vertical_moves) {
          *error = "shaping " + SlotName(a, missing) + " " + SlotName(b, missing) + " " +
                   SlotName(c, missing) + " is not the sum of its pairs";
          return false;
        }
      }
    }
  }

  *out = std::move(baked);
  // Reached only when every check has passed; each failure returned before *out was written.
  return true;
}

}  // namespace fontbake
