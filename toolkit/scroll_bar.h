#pragma once
#include <functional>

#include "toolkit/color.h"
#include "toolkit/control.h"

namespace toolkit {

class Timer;

// A horizontal scroll bar: minimum, maximum and value. The user changes the value with the mouse
// in steps of 1: the arrows and the track step it (repeating while held), the thumb drags it.
class HScrollBar : public Control {
 public:
  static constexpr int kArrowWidth = 17;  // px, also the thumb's width
  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatMs = 60;

  HScrollBar(Window& window, Rect bounds, int min, int max, int value);

  std::function<void()> on_change;

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  // A value outside min to max is refused (the value stays) and reported false.
  bool SetValue(int value);
  // One step as a press on an arrow gives (-1 left, +1 right), kept within min to max.
  void Step(int delta);

  Layer layer() const override { return Layer::Windowed; }
  void Draw(DrawContext& ctx) const override;
  bool TakesMouse() const override { return true; }
  void MouseDown(int x, int y) override;
  void MouseMove(int x, int y, bool button_down) override;
  void MouseUp(int x, int y) override;

  // The thumb's left edge, in window pixels.
  int ThumbX() const;

 private:
  int TrackLeft() const { return Bounds().x + kArrowWidth; }
  int TrackWidth() const { return Bounds().w - 2 * kArrowWidth; }
  void RepeatTick();

  int min_, max_, value_;
  // True while a held track press still has the thumb to move towards the pointer.
  bool ThumbShortOfPointer() const;

  int held_step_ = 0;  // +1 or -1 while an arrow or the track is held
  bool track_held_ = false;
  int pointer_x_ = 0;  // where the held button is, in window pixels
  bool dragging_ = false;
  int drag_offset_ = 0;
  Timer* repeat_ = nullptr;
};

}  // namespace toolkit
