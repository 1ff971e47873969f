#pragma once
#include <functional>
#include <optional>
#include <string>

#include "toolkit/color.h"
#include "toolkit/control.h"
#include "toolkit/text.h"

namespace toolkit {

enum class Align { Left, Center };

// A line of text: colour, transparent or opaque background, alignment, face, optional border.
// It takes the pointer: MouseMove and Click (press and release on the same label).
class Label : public Control {
 public:
  struct Style {
    Color color = kBlack;
    std::optional<Color> background;  // none: transparent
    Align align = Align::Left;
    Font font = Font::Menu;
    std::optional<Color> border;  // a thin one-pixel frame
    int scale = 1;                // the face drawn this many times its size (a room's code)
  };

  Label(Window& window, Rect bounds, std::string text, Style style);

  std::function<void()> on_click;
  std::function<void()> on_mouse_move;

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  Color TextColor() const { return style_.color; }
  void SetTextColor(Color c);
  const Style& style() const { return style_; }

  Layer layer() const override { return Layer::Label; }
  void Draw(DrawContext& ctx) const override;
  bool TakesMouse() const override { return true; }
  void MouseMove(int x, int y, bool button_down) override;
  void Click() override {
    if (on_click) on_click();
  }

 private:
  std::string text_;
  Style style_;
  // The rendered text, kept until the text changes.
  mutable std::optional<TextMask> mask_;
};

}  // namespace toolkit
