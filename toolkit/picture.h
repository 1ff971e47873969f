#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/control.h"

namespace toolkit {

// A pixel field with a black background. It keeps its own image: panels that cover and uncover
// it leave it unchanged, and reading a pixel reads the kept image, never the screen.
class Picture : public Control {
 public:
  // One pixel change as an undo journal keeps it: where, and the colour it had before.
  struct PixelUndo {
    uint32_t index;  // y * FieldWidth() + x
    Color old;
  };

  Picture(Window& window, Rect bounds);

  int FieldWidth() const { return Bounds().w; }
  int FieldHeight() const { return Bounds().h; }

  void Clear();
  // The colour at (x, y); -1 for any point outside the field.
  int32_t ReadPixel(int x, int y) const {
    if (!InField(x, y)) return -1;
    return static_cast<int32_t>(pixels_[y * FieldWidth() + x]);
  }
  // A point outside the field changes nothing.
  void SetPixel(int x, int y, Color c);
  // The filled box with the corners (x1, y1) and (x2, y2), both included.
  void DrawBox(int x1, int y1, int x2, int y2, Color c);
  // The one-pixel outline of the circle of radius r around (cx, cy). One fixed integer
  // algorithm, so the same centre and radius always give the same pixels.
  void DrawCircle(int cx, int cy, int r, Color c);

  const std::vector<Color>& pixels() const { return pixels_; }
  // Every pixel at once, as pixels() gave them earlier (a field put back as it was); a vector of
  // another size changes nothing.
  void LoadPixels(const std::vector<Color>& pixels);

  // From now on every pixel that changes colour is noted in journal, so that the changes can be
  // taken back; nullptr stops the noting. The journal stays the caller's.
  void SetUndoJournal(std::vector<PixelUndo>* journal) { journal_ = journal; }
  // Takes back the changes journal noted from entry mark on, the newest first, and drops them
  // from it.
  void UndoTo(std::vector<PixelUndo>& journal, size_t mark);

  Layer layer() const override { return Layer::Windowed; }
  void Draw(DrawContext& ctx) const override;

 private:
  bool InField(int x, int y) const {
    return x >= 0 && y >= 0 && x < FieldWidth() && y < FieldHeight();
  }
  void Put(int x, int y, Color c) {
    if (InField(x, y)) PutAt(static_cast<uint32_t>(y * FieldWidth() + x), c);
  }
  void PutAt(uint32_t index, Color c) {
    if (journal_ != nullptr) {
      PutNoted(index, c);
    } else {
      pixels_[index] = c;
    }
  }
  // Out of the way of the common case, a picture without a journal.
  void PutNoted(uint32_t index, Color c);

  std::vector<Color> pixels_;
  std::vector<PixelUndo>* journal_ = nullptr;
};

}  // namespace toolkit
