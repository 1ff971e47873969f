#pragma once
#include <memory>

#include "platform/text.h"

namespace platform::sdl {

// Text through SDL2_ttf with the two faces linked into the binary. Works without a display, so
// the headless backend uses it too.
class TtfTextRasterizer : public TextRasterizer {
 public:
  TtfTextRasterizer();
  ~TtfTextRasterizer() override;
  TextMask Render(Font font, std::string_view text) override;

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace platform::sdl
