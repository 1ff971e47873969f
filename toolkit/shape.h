#pragma once
#include <optional>

#include "toolkit/color.h"
#include "toolkit/control.h"

namespace toolkit {

// A solid rectangle with an optional one-pixel border. Shapes take no mouse events.
class Shape : public Control {
 public:
  Shape(Window& window, Rect bounds, Color fill, std::optional<Color> border = std::nullopt)
      : Control(window, bounds), fill_(fill), border_(border) {}

  Color Fill() const { return fill_; }
  void SetFill(Color c);

  Layer layer() const override { return Layer::Shape; }
  void Draw(DrawContext& ctx) const override;

 private:
  Color fill_;
  std::optional<Color> border_;
};

}  // namespace toolkit
