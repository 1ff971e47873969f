/*
 * Draws a label's optional background, border and one line of text. The rasterised text mask is
 * kept until SetText changes the string, and it is grown with bilinear filtering when the style's
 * scale is above 1. The setters ignore unchanged values, so nothing is redrawn for them. A colour
 * change repaints without rendering again, because colour is applied only when the mask is
 * blended.
 */
#include "toolkit/label.h"

namespace toolkit {

namespace {

// The mask grown `scale` times, each new pixel's coverage read between the four nearest old ones
// (bilinear), so large letters keep soft edges instead of stairs.
TextMask Grown(const TextMask& mask, int scale) {
  TextMask out;
  out.width = mask.width * scale;
  out.height = mask.height * scale;
  out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
  // Reads outside the mask clamp to the nearest edge pixel, so edge pixels blend with themselves
  // instead of with zero.
  auto at = [&](int x, int y) -> int {
    x = x < 0 ? 0 : (x >= mask.width ? mask.width - 1 : x);
    y = y < 0 ? 0 : (y >= mask.height ? mask.height - 1 : y);
    return mask.alpha[static_cast<size_t>(y) * mask.width + x];
  };
  for (int y = 0; y < out.height; ++y) {
    // Source positions in 1/(2 scale) steps, centred on the new pixel.
    const int sy2 = 2 * y + 1 - scale;  // times 2 scale
    // Integer division truncates toward zero, so a negative sy2 (the first half pixel) is set to
    // row -1 explicitly, and at() clamps it; with scale 2, y 0 gives sy2 -1, y0 -1 and fy 3, while
    // y 1 gives sy2 1, y0 0 and fy 1.
    const int y0 = sy2 >= 0 ? sy2 / (2 * scale) : -1;
    const int fy = sy2 - y0 * 2 * scale;  // 0 to 2 scale
    for (int x = 0; x < out.width; ++x) {
      const int sx2 = 2 * x + 1 - scale;
      const int x0 = sx2 >= 0 ? sx2 / (2 * scale) : -1;
      const int fx = sx2 - x0 * 2 * scale;
      const int d = 2 * scale;
      const int top = at(x0, y0) * (d - fx) + at(x0 + 1, y0) * fx;
      const int bottom = at(x0, y0 + 1) * (d - fx) + at(x0 + 1, y0 + 1) * fx;
      // The weights total d * d, so this is a weighted average within 0 to 255, and adding d * d /
      // 2 rounds it to nearest.
      out.alpha[static_cast<size_t>(y) * out.width + x] =
          static_cast<uint8_t>((top * (d - fy) + bottom * fy + d * d / 2) / (d * d));
    }
  }
  return out;
}

}  // namespace

Label::Label(Window& window, Rect bounds, std::string text, Style style)
    : Control(window, bounds), text_(std::move(text)), style_(style) {}

void Label::SetText(std::string text) {
  // Equal text keeps the cached mask and asks for no redraw.
  if (text == text_) return;
  text_ = std::move(text);
  // Dropping the mask makes the next Draw render the new text.
  mask_.reset();
  Invalidate();
}

void Label::SetTextColor(Color c) {
  if (c == style_.color) return;
  style_.color = c;
  Invalidate();
}

void Label::MouseMove(int, int, bool) {
  if (on_mouse_move) on_mouse_move();
}

void Label::Draw(DrawContext& ctx) const {
  Rect r = Bounds().Offset(ctx.origin_x, ctx.origin_y);
  // Background and border are clipped to the label's own rectangle, and the text is clipped
  // further to the area inside the border.
  Canvas canvas = ctx.canvas.Clipped(r);
  if (style_.background) canvas.Fill(r, *style_.background);
  Rect inner = r;
  if (style_.border) {
    canvas.Frame(r, *style_.border);
    inner = {r.x + 1, r.y + 1, r.w - 2, r.h - 2};
  }
  if (text_.empty()) return;
  // The mask is built in Draw because only the DrawContext carries the rasterizer; mask_ is
  // mutable so that this const method can fill it.
  if (!mask_) {
    mask_ = ctx.text.Render(style_.font, text_);
    if (style_.scale > 1) mask_ = Grown(*mask_, style_.scale);
  }
  int x = inner.x + 1;
  // Left-aligned text starts one pixel inside. Centred text wider than inner starts left of it,
  // and the clip cuts both sides; the text always sits at the top of inner.
  if (style_.align == Align::Center) x = inner.x + (inner.w - mask_->width) / 2;
  canvas.Clipped(inner).Blend(*mask_, x, inner.y, style_.color);
}

}  // namespace toolkit
