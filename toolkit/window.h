#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/control.h"
#include "toolkit/pads.h"
#include "toolkit/rect.h"

namespace toolkit {

class Screen;
class Timer;

// A borderless window with a black background and its controls, in pixel coordinates from its
// top-left corner. Created hidden. A panel is a child of the game window and lies above it.
class Window {
 public:
  Window(Screen& screen, std::string name, int width, int height);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates a control of this window; later controls lie above earlier ones of their layer.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto control = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& ref = *control;
    controls_.push_back(std::move(control));
    Invalidate(ref.Bounds());
    return ref;
  }
  Timer& AddTimer(int interval_ms, std::function<void()> on_tick = {});

  // Events of the window itself.
  std::function<void()> on_mouse_move;   // the pointer moved where no label of it is
  std::function<void(int)> on_key_press;  // a character code, while the window has the focus
  std::function<void(Nav)> on_navigate;        // an arrow key or D-pad, while it has the focus
  std::function<void(PadButton)> on_pad_button;  // a pad's button, while it has the focus
  std::function<void()> on_pads_changed;       // a pad came or went (every window hears it)
  std::function<void()> on_unload;

  const std::string& name() const { return name_; }
  bool Visible() const { return visible_; }
  // Showing a panel puts it on top and gives it the keyboard focus.
  void Show();
  void Hide();
  void Move(int left, int top);
  int Left() const { return bounds_.x; }
  int Top() const { return bounds_.y; }
  int Width() const { return bounds_.w; }
  int Height() const { return bounds_.h; }
  const Rect& Bounds() const { return bounds_; }  // in the game window's (the screen's) pixels
  // Repaint at once: the screen shows the window's current look before this returns.
  void Repaint();
  // Raises the Unload event.
  void Unload();

  Screen& screen() const { return screen_; }
  void Invalidate(const Rect& local);
  void Invalidate() { Invalidate({0, 0, bounds_.w, bounds_.h}); }

  // The topmost visible control under (x, y) in window pixels that takes the pointer.
  Control* ControlAt(int x, int y) const;
  void Draw(Canvas& canvas, TextRasterizer& text) const;

 private:
  Screen& screen_;
  std::string name_;
  Rect bounds_;
  bool visible_ = false;
  std::vector<std::unique_ptr<Control>> controls_;
};

}  // namespace toolkit
