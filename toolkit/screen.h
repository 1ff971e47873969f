#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "toolkit/canvas.h"
#include "toolkit/dirty_region.h"
#include "toolkit/label.h"
#include "toolkit/text.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

namespace toolkit {

// The game window with its child panels, in the game window's pixels. The panel shown last is on
// top and has the keyboard focus. Mouse events go to the topmost visible window under the
// pointer: to its topmost control under the pointer that takes the mouse, else to the window.
class Screen {
 public:
  Screen(TimerQueue& timers, TextRasterizer& text) : timers_(timers), text_(text) {}

  // The first window created is the game window; every later one is a panel over it.
  Window& CreateWindow(std::string name, int width, int height);

  TimerQueue& timers() const { return timers_; }
  Window* GameWindow() const { return windows_.empty() ? nullptr : windows_.front().get(); }
  // Panels from bottom to top (the game window, always at the bottom, left out).
  std::span<Window* const> panels() const {
    return std::span<Window* const>(z_order_).subspan(z_order_.empty() ? 0 : 1);
  }
  Window* TopmostAt(int x, int y) const;
  Window* Focus() const;

  // Input in screen pixels.
  void MouseMove(int x, int y);
  void MouseDown(int x, int y);
  void MouseUp(int x, int y);
  void KeyPress(int char_code);
  void Navigate(Nav nav);
  void PadButtonPress(PadButton button);
  void PadsChanged();
  // Run before every press is handed on: a key, a mouse button, a menu move or a pad button.
  // Pointer moves and pads coming or going are no presses. It may replace itself.
  std::function<void()> on_press;

  // Composition.
  void Invalidate(const Rect& r) { dirty_.Add(r.Intersect(Framebuffer::kBounds)); }
  void InvalidateAll() { Invalidate(Framebuffer::kBounds); }
  bool NeedsCompose() const { return !dirty_.Empty(); }
  // Redraws the changed parts into fb; returns them.
  std::vector<Rect> Compose(Framebuffer& fb);
  // Set by the event loop: compose and present right now.
  std::function<void()> repaint_now;
  void RepaintNow() {
    if (repaint_now) repaint_now();
  }

  // Called by Window::Show.
  // Puts w on top; true when that changed the order.
  bool Raise(Window& w);

 private:
  void Pressed();

  TimerQueue& timers_;
  TextRasterizer& text_;
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<Window*> z_order_;  // bottom to top: the game window, then the panels
  DirtyRegion dirty_;
  bool button_down_ = false;
  Control* pressed_ = nullptr;  // where the button went down
};

}  // namespace toolkit
