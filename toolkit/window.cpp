/*
 * Tracks a window's visibility, position and controls, and turns each change into a dirty
 * rectangle on the shared Screen. Invalidations are given in window pixels, moved by the window's
 * position and cut to its bounds, and are dropped while the window is hidden. Hit testing scans
 * from the top down: windowed controls before labels, later controls first. Drawing goes bottom up
 * over a black fill: shapes, then labels, then windowed controls, each layer in creation order.
 */
#include "toolkit/window.h"

#include "toolkit/screen.h"
#include "toolkit/timer.h"

namespace toolkit {

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Invalidate();
}

void Control::Invalidate() const { window_.Invalidate(bounds_); }
void Control::Invalidate(const Rect& local) const { window_.Invalidate(local); }

Window::Window(Screen& screen, std::string name, int width, int height)
    : screen_(screen), name_(std::move(name)), bounds_{0, 0, width, height} {}

Timer& Window::AddTimer(int interval_ms, std::function<void()> on_tick) {
  return screen_.timers().Create(interval_ms, std::move(on_tick));
}

void Window::Show() {
  bool was_visible = visible_;
  visible_ = true;
  // A visible panel that comes up from under another must be drawn over it again.
  if (screen_.Raise(*this) || !was_visible) Invalidate();
}

// Invalidate must run while visible_ is still true, or the request would be dropped and the
// uncovered area never redrawn.
void Window::Hide() {
  if (!visible_) return;
  Invalidate();
  visible_ = false;
}

void Window::Move(int left, int top) {
  if (left == bounds_.x && top == bounds_.y) return;
  // Both the old place and the new one are marked, so the area the window leaves is redrawn too.
  Invalidate();
  bounds_.x = left;
  bounds_.y = top;
  Invalidate();
}

void Window::Repaint() { screen_.RepaintNow(); }

void Window::Unload() {
  if (on_unload) on_unload();
}

void Window::Invalidate(const Rect& local) {
  if (!visible_) return;
  screen_.Invalidate(local.Offset(bounds_.x, bounds_.y).Intersect(bounds_));
}

Control* Window::ControlAt(int x, int y) const {
  // Windowed controls lie above labels; within a layer the later control is on top.
  for (auto layer : {Control::Layer::Windowed, Control::Layer::Label}) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
      Control& c = **it;
      if (c.layer() == layer && c.Visible() && c.TakesMouse() && c.Bounds().Contains(x, y))
        return &c;
    }
  }
  return nullptr;
}

void Window::Draw(Canvas& canvas, TextRasterizer& text) const {
  Canvas clipped = canvas.Clipped(bounds_);
  if (clipped.clip().Empty()) return;
  clipped.Fill(bounds_, kBlack);
  DrawContext ctx{clipped, text, bounds_.x, bounds_.y};
  for (auto layer : {Control::Layer::Shape, Control::Layer::Label, Control::Layer::Windowed}) {
    for (const auto& c : controls_) {
      if (c->layer() != layer || !c->Visible()) continue;
      // Controls wholly outside the clip are skipped.
      if (c->Bounds().Offset(bounds_.x, bounds_.y).Intersect(clipped.clip()).Empty()) continue;
      c->Draw(ctx);
    }
  }
}

}  // namespace toolkit
