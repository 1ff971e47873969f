/*
 * Keeps the picture row by row in pixels_ (index y * width + x) and paints into it, reporting each
 * touched area through Invalidate. While a journal is set, every write goes through PutAt so that
 * PutNoted can note the old colour first, and UndoTo walks such a journal backwards to restore it.
 */
#include "toolkit/picture.h"

#include <algorithm>

namespace toolkit {

Picture::Picture(Window& window, Rect bounds)
    : Control(window, bounds), pixels_(static_cast<size_t>(bounds.w) * bounds.h, kBlack) {}

void Picture::Clear() {
  // With a journal each pixel passes through PutAt so that the changed ones are noted; without one
  // a plain fill does.
  if (journal_ != nullptr) {
    for (uint32_t i = 0; i < pixels_.size(); ++i) PutAt(i, kBlack);
  } else {
    std::fill(pixels_.begin(), pixels_.end(), kBlack);
  }
  Invalidate();
}

void Picture::LoadPixels(const std::vector<Color>& pixels) {
  if (pixels.size() != pixels_.size()) return;
  if (journal_ != nullptr) {
    for (uint32_t i = 0; i < pixels_.size(); ++i) PutAt(i, pixels[i]);
  } else {
    pixels_ = pixels;
  }
  Invalidate();
}

void Picture::PutNoted(uint32_t index, Color c) {
  Color& pixel = pixels_[index];
  // Only real changes are noted, so painting a pixel its own colour adds no entry.
  if (pixel != c) journal_->push_back({index, pixel});
  pixel = c;
}

void Picture::UndoTo(std::vector<PixelUndo>& journal, size_t mark) {
  // A mark at or past the journal's end leaves nothing to undo, and nothing is redrawn.
  if (mark >= journal.size()) return;
  // Newest first, so a pixel changed twice after mark ends at the colour its oldest entry noted.
  for (size_t i = journal.size(); i > mark; --i) {
    const PixelUndo& undo = journal[i - 1];
    pixels_[undo.index] = undo.old;
  }
  journal.resize(mark);
  Invalidate();
}

void Picture::SetPixel(int x, int y, Color c) {
  if (!InField(x, y)) return;
  Put(x, y, c);
  Invalidate({Bounds().x + x, Bounds().y + y, 1, 1});
}

void Picture::DrawBox(int x1, int y1, int x2, int y2, Color c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Only the part inside the field is painted and redrawn.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, FieldWidth() - 1);
  y2 = std::min(y2, FieldHeight() - 1);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    if (journal_ != nullptr) {
      for (int x = x1; x <= x2; ++x) Put(x, y, c);
    } else {
      // x1 to x2 is already clipped to the field, so this run stays within row y.
      std::fill_n(pixels_.begin() + y * FieldWidth() + x1, x2 - x1 + 1, c);
    }
  }
  Invalidate({Bounds().x + x1, Bounds().y + y1, x2 - x1 + 1, y2 - y1 + 1});
}

void Picture::DrawCircle(int cx, int cy, int r, Color c) {
  if (r < 0) return;
  // Midpoint circle: one octant computed, mirrored eight ways.
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    // Put skips points outside the field, so a circle partly off the edge draws only the arc
    // inside it.
    Put(cx + x, cy + y, c);
    Put(cx + y, cy + x, c);
    Put(cx - y, cy + x, c);
    Put(cx - x, cy + y, c);
    Put(cx - x, cy - y, c);
    Put(cx - y, cy - x, c);
    Put(cx + y, cy - x, c);
    Put(cx + x, cy - y, c);
    ++y;
    if (err < 0) {
      // For r = 3, err starts at -2; after the first step y = 1 and err = 1, so the second step
      // moves x in to 2.
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
  Invalidate({Bounds().x + cx - r, Bounds().y + cy - r, 2 * r + 1, 2 * r + 1});
}

void Picture::Draw(DrawContext& ctx) const {
  Rect r = Bounds().Offset(ctx.origin_x, ctx.origin_y);
  ctx.canvas.Blit(pixels_.data(), FieldWidth(), FieldHeight(), r.x, r.y);
}

}  // namespace toolkit
