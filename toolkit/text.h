#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace toolkit {

// The two faces the game uses: the menu and label face, and the prompt face.
enum class Font { Menu, Prompt };

// A rasterised line of text as coverage (0 to 255) per pixel.
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  virtual TextMask Render(Font font, std::string_view text) = 0;
};

}  // namespace toolkit
