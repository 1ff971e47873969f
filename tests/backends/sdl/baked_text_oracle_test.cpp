// The baked text against SDL_ttf, which drew the game's text before it was baked: for every text
// the game can show, and for many it cannot, both faces must give the same mask size and the same
// coverage bytes. SDL_ttf opens the very font files the faces were baked from, at the sizes and
// hinting the game used with it.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "game/form3.h"
#include "input/key_table.h"
#include "toolkit/baked_font.h"
#include "toolkit/baked_text.h"

namespace {

using toolkit::Font;
using toolkit::TextMask;

// SDL_ttf's blended rendering in white, read back as coverage: the game's former text path.
class SdlTtfText {
 public:
  SdlTtfText() {
    if (TTF_Init() != 0) return;
    initialised_ = true;
    menu_ = Open(VANDREL_MENU_FONT, toolkit::BakedMenuFace().pixel_size);
    prompt_ = Open(VANDREL_PROMPT_FONT, toolkit::BakedPromptFace().pixel_size);
  }
  ~SdlTtfText() {
    if (menu_ != nullptr) TTF_CloseFont(menu_);
    if (prompt_ != nullptr) TTF_CloseFont(prompt_);
    if (initialised_) TTF_Quit();
  }
  SdlTtfText(const SdlTtfText&) = delete;
  SdlTtfText& operator=(const SdlTtfText&) = delete;

  bool Ready() const { return menu_ != nullptr && prompt_ != nullptr; }

  TextMask Render(Font font, const std::string& text) {
    TextMask mask;
    TTF_Font* f = font == Font::Menu ? menu_ : prompt_;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return mask;  // SDL_ttf's answer to a text of no width
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (argb == nullptr) return mask;
    mask.width = argb->w;
    mask.height = argb->h;
    mask.alpha.resize(static_cast<size_t>(argb->w) * argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < argb->w; ++x) mask.alpha[y * argb->w + x] = row[x] >> 24;
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return mask;
  }

 private:
  static TTF_Font* Open(const char* path, int px) {
    TTF_Font* f = TTF_OpenFont(path, px);
    if (f != nullptr) TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
    return f;
  }

  bool initialised_ = false;
  TTF_Font* menu_ = nullptr;
  TTF_Font* prompt_ = nullptr;
};

const char* FaceName(Font font) { return font == Font::Menu ? "menu" : "prompt"; }

// Same size and same bytes, or where the two first part.
::testing::AssertionResult SameMask(const TextMask& want, const TextMask& got) {
  if (want.width != got.width || want.height != got.height) {
    return ::testing::AssertionFailure() << "SDL_ttf gives " << want.width << " x " << want.height
                                         << ", baked " << got.width << " x " << got.height;
  }
  for (size_t i = 0; i < want.alpha.size(); ++i) {
    if (want.alpha[i] != got.alpha[i]) {
      return ::testing::AssertionFailure()
             << "at (" << i % want.width << ", " << i / want.width << ") SDL_ttf gives "
             << int{want.alpha[i]} << ", baked " << int{got.alpha[i]};
    }
  }
  return ::testing::AssertionSuccess();
}

class BakedTextOracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(oracle_.Ready()) << "SDL_ttf cannot open the fonts: " << TTF_GetError();
  }

  // Every text in both faces; one failure line per text that differs.
  void ExpectSameInBothFaces(const std::vector<std::string>& texts) {
    for (Font font : {Font::Menu, Font::Prompt}) {
      for (const std::string& text : texts) {
        EXPECT_TRUE(SameMask(oracle_.Render(font, text), baked_.Render(font, text)))
            << FaceName(font) << " face, \"" << text << "\"";
      }
    }
    std::printf("[ oracle   ] %zu texts, each in both faces\n", texts.size());
  }

 private:
  SdlTtfText oracle_;
  toolkit::BakedTextRasterizer baked_;
};

TEST_F(BakedTextOracleTest, EveryCaptionLabelAndPrompt) {
  std::vector<std::string> texts = {
      // The game window and the round prompt with its countdown.
      "Vandrel", Form3::kPromptText, "Ready!", "3", "2", "1", "GO",
      // Start menu, with the text of its last item while the game ends.
      "Start SinglePlayer Game", "Start MultiPlayer Game", "Config Game Options", "Terminate Game",
      "End Of Line ...",
      // Options and player-count menus.
      "Config Control Options", "Config A.I. and Speed Options", "Config Network Options",
      "Back to StartMenu", "2 Player Game", "3 Player Game", "4 Player Game",
      // Player choice, key panel and speed panel.
      "Player  1 Keys", "Player 2 Keys", "Player 3 Keys", "Player 4 Keys", "Back to ConfigMenu",
      "Up", "Right", "Down", "Left", "Back to Config", "Save Config",
      "Game Speed:", "Game A.I.:", "fast", "slow", "smart", "dump"};
  for (int n = 1; n <= 4; ++n) {
    texts.push_back("Player " + std::to_string(n) + ":");
    texts.push_back("Player " + std::to_string(n) + " KeyConfig:");
    texts.push_back("CPU " + std::to_string(n) + ":");
  }
  for (const KeyMod::ListedKey& key : KeyMod::kListedKeys) texts.emplace_back(key.name);
  ExpectSameInBothFaces(texts);
}

TEST_F(BakedTextOracleTest, Scores) {
  std::vector<std::string> texts;
  for (int score = 0; score <= 32767; ++score) texts.push_back(std::to_string(score));
  ExpectSameInBothFaces(texts);
}

// Every glyph alone and every kerning pair, including those no caption has yet.
TEST_F(BakedTextOracleTest, EveryPrintableCharacterAndPair) {
  std::vector<std::string> texts;
  for (char a = ' '; a <= '~'; ++a) {
    texts.push_back(std::string(1, a));
    for (char b = ' '; b <= '~'; ++b) texts.push_back(std::string{a, b});
  }
  ExpectSameInBothFaces(texts);
}

TEST_F(BakedTextOracleTest, RandomPrintableTexts) {
  std::mt19937 random(20240613);
  std::uniform_int_distribution<int> length(1, 40);
  std::uniform_int_distribution<int> character(' ', '~');
  std::vector<std::string> texts;
  for (int i = 0; i < 2000; ++i) {
    std::string text(static_cast<size_t>(length(random)), ' ');
    for (char& c : text) c = static_cast<char>(character(random));
    texts.push_back(text);
  }
  // Blanks alone and at the ends: their width counts although nothing is drawn.
  for (const char* text : {" ", "  ", "   A", "A   ", " A ", "                    "}) {
    texts.emplace_back(text);
  }
  ExpectSameInBothFaces(texts);
}

// Characters neither face has draw the missing-glyph box, in any place and number; so do control
// characters without a glyph and each byte of broken UTF-8.
TEST_F(BakedTextOracleTest, CharactersTheFacesLack) {
  const std::string cjk = "\xE4\xB8\x80";        // U+4E00
  const std::string hangul = "\xEA\xB0\x80";     // U+AC00
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600
  const std::string broken[] = {"\xFF", "\xC3", "\x80", "\xE2\x80", "\xF0\x9F\x98"};
  std::vector<std::string> texts = {cjk,
                                    cjk + hangul,
                                    "A" + cjk,
                                    cjk + "A",
                                    "AV" + cjk + "VA",
                                    "Player " + emoji + ":",
                                    emoji + " 12 " + hangul};
  for (const char* control : {"\t", "\n", "\x01", "\x1B", "\x7F"}) {
    texts.push_back(control);
    texts.push_back(std::string("A") + control + "B");
  }
  for (const std::string& bytes : broken) {
    texts.push_back(bytes);
    texts.push_back("A" + bytes + "B");
  }
  ExpectSameInBothFaces(texts);
}

// No text is no mask; a C string ends at its NUL.
TEST_F(BakedTextOracleTest, EmptyTextAndTextAfterANul) {
  ExpectSameInBothFaces({"", std::string("\0Up", 3), std::string("Up\0Down", 7)});
}

}  // namespace
