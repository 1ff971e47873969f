#include "toolkit/label.h"

namespace toolkit {

Label::Label(Window& window, Rect bounds, std::string text, Style style)
    : Control(window, bounds), text_(std::move(text)), style_(style) {}

void Label::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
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
  Canvas canvas = ctx.canvas.Clipped(r);
  if (style_.background) canvas.Fill(r, *style_.background);
  Rect inner = r;
  if (style_.border) {
    canvas.Frame(r, *style_.border);
    inner = {r.x + 1, r.y + 1, r.w - 2, r.h - 2};
  }
  if (text_.empty()) return;
  if (!mask_) mask_ = ctx.text.Render(style_.font, text_);
  int x = inner.x + 1;
  if (style_.align == Align::Center) x = inner.x + (inner.w - mask_->width) / 2;
  canvas.Clipped(inner).Blend(*mask_, x, inner.y, style_.color);
}

}  // namespace toolkit
