/*
 * Draws a Shape as its filled bounds plus an optional frame; SetFill redraws only on a real colour
 * change.
 */
#include "toolkit/shape.h"

namespace toolkit {

void Shape::SetFill(Color c) {
  if (c == fill_) return;
  fill_ = c;
  Invalidate();
}

void Shape::Draw(DrawContext& ctx) const {
  Rect r = Bounds().Offset(ctx.origin_x, ctx.origin_y);
  ctx.canvas.Fill(r, fill_);
  if (border_) ctx.canvas.Frame(r, *border_);
}

}  // namespace toolkit
