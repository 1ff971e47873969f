/*
 * Routes input to windows and controls and redraws the dirty areas. windows_ owns the windows in
 * creation order, while z_order_ holds their stacking. Mouse events go to the topmost visible
 * window under the pointer; keys, menu moves and pad buttons go to the topmost visible window of
 * all. pressed_ remembers the control the button went down on, so MouseUp can hand it the release
 * and decide whether that was a click.
 */
#include "toolkit/screen.h"

#include <algorithm>

namespace toolkit {

Window& Screen::CreateWindow(std::string name, int width, int height) {
  windows_.push_back(std::make_unique<Window>(*this, std::move(name), width, height));
  Window& w = *windows_.back();
  // The game window is the first and stays at the bottom: Raise never moves it.
  z_order_.push_back(&w);
  return w;
}

bool Screen::Raise(Window& w) {
  if (&w == GameWindow()) return false;
  // Already on top: nothing moves, and false tells the caller the order is unchanged.
  if (!z_order_.empty() && z_order_.back() == &w) return false;
  auto it = std::find(z_order_.begin(), z_order_.end(), &w);
  if (it != z_order_.end()) z_order_.erase(it);
  z_order_.push_back(&w);
  return true;
}

Window* Screen::TopmostAt(int x, int y) const {
  for (auto it = z_order_.rbegin(); it != z_order_.rend(); ++it)
    if ((*it)->Visible() && (*it)->Bounds().Contains(x, y)) return *it;
  return nullptr;
}

Window* Screen::Focus() const {
  for (auto it = z_order_.rbegin(); it != z_order_.rend(); ++it)
    if ((*it)->Visible()) return *it;
  return nullptr;
}

void Screen::MouseMove(int x, int y) {
  // A held scroll bar follows the pointer wherever it goes.
  if (button_down_ && pressed_ != nullptr && pressed_->layer() == Control::Layer::Windowed) {
    // Coordinates are taken relative to the pressed control's own window, not to the window now
    // under the pointer.
    Window& w = pressed_->window();
    pressed_->MouseMove(x - w.Left(), y - w.Top(), true);
    return;
  }
  Window* w = TopmostAt(x, y);
  if (w == nullptr) return;
  if (Control* c = w->ControlAt(x - w->Left(), y - w->Top())) {
    c->MouseMove(x - w->Left(), y - w->Top(), button_down_);
  } else if (w->on_mouse_move) {
    w->on_mouse_move();
  }
}

void Screen::Pressed() {
  if (!on_press) return;
  // A copy runs, so the hook may drop or replace itself.
  const std::function<void()> hook = on_press;
  hook();
}

void Screen::MouseDown(int x, int y) {
  // The on_press hook runs first, even when the press hits no window.
  Pressed();
  button_down_ = true;
  // Cleared first, so a press on empty screen or on no control leaves nothing to release.
  pressed_ = nullptr;
  Window* w = TopmostAt(x, y);
  if (w == nullptr) return;
  pressed_ = w->ControlAt(x - w->Left(), y - w->Top());
  if (pressed_ != nullptr) pressed_->MouseDown(x - w->Left(), y - w->Top());
}

void Screen::MouseUp(int x, int y) {
  button_down_ = false;
  Control* pressed = pressed_;
  // Cleared before the control's MouseUp runs, so the release ends the press whatever that handler
  // does.
  pressed_ = nullptr;
  if (pressed == nullptr) return;
  Window& pw = pressed->window();
  pressed->MouseUp(x - pw.Left(), y - pw.Top());
  // A click is a press and a release on the same label, still shown.
  Window* w = TopmostAt(x, y);
  if (w == nullptr || w != &pw || !pw.Visible()) return;
  if (w->ControlAt(x - w->Left(), y - w->Top()) != pressed) return;
  pressed->Click();
}

void Screen::KeyPress(int char_code) {
  Pressed();
  Window* w = Focus();
  if (w != nullptr && w->on_key_press) w->on_key_press(char_code);
}

void Screen::Navigate(Nav nav) {
  Pressed();
  Window* w = Focus();
  if (w != nullptr && w->on_navigate) w->on_navigate(nav);
}

void Screen::PadButtonPress(PadButton button) {
  Pressed();
  Window* w = Focus();
  if (w != nullptr && w->on_pad_button) w->on_pad_button(button);
}

void Screen::PadsChanged() {
  for (const auto& w : windows_)
    if (w->on_pads_changed) w->on_pads_changed();
}

std::vector<Rect> Screen::Compose(Framebuffer& fb) {
  // Copied, then cleared, so any invalidation made while drawing is kept for the next Compose.
  std::vector<Rect> rects = dirty_.rects();
  dirty_.Clear();
  for (const Rect& r : rects) {
    Canvas canvas(fb, r);
    // Each dirty rectangle starts black, and every visible window is drawn bottom to top through a
    // canvas made for that rectangle.
    canvas.Fill(r, kBlack);
    for (Window* w : z_order_)
      if (w->Visible()) w->Draw(canvas, text_);
  }
  return rects;
}

}  // namespace toolkit
