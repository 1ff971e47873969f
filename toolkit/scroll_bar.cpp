/*
 * Carries HScrollBar's mouse handling and drawing. MouseDown picks among arrow, thumb and track. A
 * thumb press records drag_offset_ for MouseMove; any other press steps once and arms the repeat
 * timer, whose RepeatTick keeps stepping by held_step_ until MouseUp switches it off. SetValue is
 * the one path that changes value_, redraws and fires on_change.
 */
#include "toolkit/scroll_bar.h"

#include <algorithm>

#include "toolkit/timer.h"
#include "toolkit/window.h"

namespace toolkit {

namespace {
constexpr Color kTrack = 0x00101010;
constexpr Color kGreen = 0x0000FF00;
constexpr Color kThumb = 0x00008000;
}  // namespace

HScrollBar::HScrollBar(Window& window, Rect bounds, int min, int max, int value)
    : Control(window, bounds), min_(min), max_(max), value_(std::clamp(value, min, max)) {
  // MouseDown re-arms this one timer for every press, and MouseUp switches it off.
  repeat_ = &window.AddTimer(kRepeatDelayMs, [this] { RepeatTick(); });
}

bool HScrollBar::SetValue(int value) {
  if (value < min_ || value > max_) return false;
  // The same value is accepted, but with no redraw and no on_change.
  if (value == value_) return true;
  value_ = value;
  Invalidate();
  if (on_change) on_change();
  return true;
}

int HScrollBar::ThumbX() const {
  int span = std::max(1, max_ - min_);
  // With a 100 px track, min 0, max 10 and value 5, the thumb sits 5 * 83 / 10 = 41 px into the
  // track.
  return TrackLeft() + (value_ - min_) * (TrackWidth() - kArrowWidth) / span;
}

void HScrollBar::Step(int delta) { SetValue(std::clamp(value_ + delta, min_, max_)); }

bool HScrollBar::ThumbShortOfPointer() const {
  return held_step_ < 0 ? pointer_x_ < ThumbX() : pointer_x_ >= ThumbX() + kArrowWidth;
}

void HScrollBar::RepeatTick() {
  // The first tick comes after kRepeatDelayMs; every later one comes after kRepeatMs.
  repeat_->SetInterval(kRepeatMs);
  // A held track steps the thumb up to the pointer and no further.
  if (held_step_ != 0 && (!track_held_ || ThumbShortOfPointer())) Step(held_step_);
}

void HScrollBar::MouseDown(int x, int) {
  pointer_x_ = x;
  track_held_ = false;
  if (x < TrackLeft()) {
    held_step_ = -1;
  } else if (x >= TrackLeft() + TrackWidth()) {
    held_step_ = 1;
  } else if (x >= ThumbX() && x < ThumbX() + kArrowWidth) {
    dragging_ = true;
    drag_offset_ = x - ThumbX();
    return;
  } else {
    held_step_ = x < ThumbX() ? -1 : 1;
    track_held_ = true;
  }
  Step(held_step_);
  // The interval is reset so that each press waits the full delay, even when an earlier press left
  // it at kRepeatMs.
  repeat_->SetInterval(kRepeatDelayMs);
  repeat_->SetEnabled(true);
}

void HScrollBar::MouseMove(int x, int, bool button_down) {
  pointer_x_ = x;
  if (!dragging_ || !button_down) return;
  int travel = std::max(1, TrackWidth() - kArrowWidth);
  int pos = std::clamp(x - drag_offset_ - TrackLeft(), 0, travel);
  // Nearest value to where the thumb is dragged.
  SetValue(min_ + (pos * (max_ - min_) + travel / 2) / travel);
}

void HScrollBar::MouseUp(int, int) {
  dragging_ = false;
  held_step_ = 0;
  track_held_ = false;
  repeat_->SetEnabled(false);
}

void HScrollBar::Draw(DrawContext& ctx) const {
  Rect r = Bounds().Offset(ctx.origin_x, ctx.origin_y);
  Canvas& c = ctx.canvas;
  c.Fill(r, kTrack);
  c.Frame(r, kGreen);
  Rect left{r.x, r.y, kArrowWidth, r.h};
  Rect right{r.Right() - kArrowWidth, r.y, kArrowWidth, r.h};
  c.Frame(left, kGreen);
  c.Frame(right, kGreen);
  // Arrow heads: small filled triangles pointing outwards.
  int cy = r.y + r.h / 2;
  for (int i = 0; i < 5; ++i) {
    c.Fill({left.x + 6 + i, cy - i, 1, 2 * i + 1}, kGreen);
    c.Fill({right.Right() - 7 - i, cy - i, 1, 2 * i + 1}, kGreen);
  }
  Rect thumb{ThumbX() + ctx.origin_x, r.y, kArrowWidth, r.h};
  c.Fill(thumb, kThumb);
  c.Frame(thumb, kGreen);
}

}  // namespace toolkit
