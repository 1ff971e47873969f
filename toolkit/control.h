#pragma once
#include "toolkit/canvas.h"
#include "toolkit/rect.h"

namespace toolkit {

class Window;
class TextRasterizer;

// What a control needs to draw itself.
struct DrawContext {
  Canvas& canvas;  // clipped to the window and the area being composed
  TextRasterizer& text;
  int origin_x;  // the window's top-left corner in screen pixels
  int origin_y;
};

// The base of labels, shapes, pictures and scroll bars: a rectangle in its window's pixels.
class Control {
 public:
  // Shapes lie under labels, and windowed controls (pictures, scroll bars) over both.
  enum class Layer { Shape = 0, Label = 1, Windowed = 2 };

  Control(Window& window, Rect bounds) : window_(window), bounds_(bounds) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const Rect& Bounds() const { return bounds_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  Window& window() const { return window_; }

  virtual Layer layer() const = 0;
  virtual void Draw(DrawContext& ctx) const = 0;
  // Pointer events for controls that take the mouse (labels, scroll bars), in window pixels.
  virtual bool TakesMouse() const { return false; }
  virtual void MouseMove(int /*x*/, int /*y*/, bool /*button_down*/) {}
  virtual void MouseDown(int /*x*/, int /*y*/) {}
  virtual void MouseUp(int /*x*/, int /*y*/) {}
  // A press and a release on this control while it stayed shown.
  virtual void Click() {}

 protected:
  // Marks the control's area as changed, so the compositor redraws it.
  void Invalidate() const;
  void Invalidate(const Rect& local) const;

 private:
  Window& window_;
  Rect bounds_;
  bool visible_ = true;
};

}  // namespace toolkit
