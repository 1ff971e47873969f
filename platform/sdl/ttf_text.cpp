/*
 * Turns a string into an alpha mask using one of two fonts linked into the binary. The constructor
 * starts SDL_ttf and opens both faces from memory, Render draws the text in white and keeps only
 * each pixel's alpha, and the destructor closes what was opened. A face that failed to open stays
 * null, and Render then returns an empty mask instead of failing.
 */
#include "platform/sdl/ttf_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

extern "C" {
extern const unsigned char vandrel_menu_font[];
extern const unsigned char vandrel_menu_font_end[];
extern const unsigned char vandrel_prompt_font[];
extern const unsigned char vandrel_prompt_font_end[];
}

namespace platform::sdl {

namespace {
// The menu face stands in for a 9.75 pt bold sans serif at 96 dpi (13 px), the prompt face for a
// 12 pt bold comic face (16 px).
constexpr int kMenuPx = 13;
constexpr int kPromptPx = 16;

// Wraps the font's in-memory bytes without copying them; the 1 passed to TTF_OpenFontRW hands
// ownership of rw to the font. Returns null if either step fails.
TTF_Font* Open(const unsigned char* begin, const unsigned char* end, int px) {
  SDL_RWops* rw = SDL_RWFromConstMem(begin, static_cast<int>(end - begin));
  if (rw == nullptr) return nullptr;
  TTF_Font* f = TTF_OpenFontRW(rw, 1, px);
  if (f != nullptr) TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
  return f;
}
}  // namespace

// initialised records whether TTF_Init succeeded, so the destructor calls TTF_Quit only to match a
// successful init.
struct TtfTextRasterizer::Fonts {
  bool initialised = false;
  TTF_Font* menu = nullptr;
  TTF_Font* prompt = nullptr;
};

TtfTextRasterizer::TtfTextRasterizer() : fonts_(std::make_unique<Fonts>()) {
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "vandrel: text cannot be drawn: %s\n", TTF_GetError());
    return;
  }
  fonts_->initialised = true;
  fonts_->menu = Open(vandrel_menu_font, vandrel_menu_font_end, kMenuPx);
  fonts_->prompt = Open(vandrel_prompt_font, vandrel_prompt_font_end, kPromptPx);
  if (fonts_->menu == nullptr || fonts_->prompt == nullptr)
    std::fprintf(stderr, "vandrel: a built-in font cannot be read: %s\n", TTF_GetError());
}

TtfTextRasterizer::~TtfTextRasterizer() {
  if (fonts_->menu != nullptr) TTF_CloseFont(fonts_->menu);
  if (fonts_->prompt != nullptr) TTF_CloseFont(fonts_->prompt);
  if (fonts_->initialised) TTF_Quit();
}

TextMask TtfTextRasterizer::Render(Font font, std::string_view text) {
  TextMask mask;
  // Any Font other than Menu selects the prompt face.
  TTF_Font* f = font == Font::Menu ? fonts_->menu : fonts_->prompt;
  if (f == nullptr || text.empty()) return mask;
  std::string s(text);
  // The copy gives a NUL-terminated string, which a string_view does not promise. Drawing in
  // opaque white leaves the glyph coverage in the alpha channel alone.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (surface == nullptr) return mask;
  // After the conversion, alpha is the top byte of each 32-bit pixel, which the loop below shifts
  // out with >> 24.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (argb == nullptr) return mask;
  mask.width = argb->w;
  mask.height = argb->h;
  mask.alpha.resize(static_cast<size_t>(argb->w) * argb->h);
  SDL_LockSurface(argb);
  // Source rows are stepped by pitch, which may exceed width * 4; the mask is packed at exactly
  // width bytes a row.
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) mask.alpha[y * argb->w + x] = row[x] >> 24;
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return mask;
}

}  // namespace platform::sdl
