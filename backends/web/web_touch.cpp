/*
 * Turns the canvas's touches and the page's back button into the game's input, following the
 * TouchPlan the planner gives when each touch starts. Each finger is tracked in fingers_ by its
 * browser identifier and keeps the mode it began in, even if the plan changes while it is down.
 * Pointing fingers become mouse moves, presses and releases, one finger at a time through
 * pointer_; steering fingers hold key codes counted in held_count_, which AddHeld merges into the
 * keyboard state; tap fingers push Space. Stop unhooks the handlers, lets every key go and shows
 * zero zones.
 */
#include "backends/web/web_touch.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "backends/web/web_display.h"
#include "backends/web/web_glue.h"
#include "backends/web/web_input.h"
#include "toolkit/canvas.h"

namespace toolkit::web {
namespace {

EM_BOOL TouchHandler(int type, const EmscriptenTouchEvent* e, void* self) {
  return static_cast<WebTouch*>(self)->OnTouch(type, *e);
}

EM_BOOL BackHandler(int, const EmscriptenMouseEvent*, void* self) {
  static_cast<WebTouch*>(self)->OnBack();
  return true;
}

constexpr const char* kBack = "#back";

}  // namespace

void WebTouch::Start() {
  if (started_) return;
  // The four touch events share one handler, which tells them apart by type; true asks for the
  // capture phase.
  for (auto set : {emscripten_set_touchstart_callback_on_thread, emscripten_set_touchmove_callback_on_thread,
                   emscripten_set_touchend_callback_on_thread, emscripten_set_touchcancel_callback_on_thread})
    set(WebDisplay::kCanvas, this, true, TouchHandler, EM_CALLBACK_THREAD_CONTEXT_CALLING_THREAD);
  emscripten_set_click_callback(kBack, this, false, BackHandler);
  started_ = true;
}

void WebTouch::Stop() {
  if (!started_) return;
  for (auto set : {emscripten_set_touchstart_callback_on_thread, emscripten_set_touchmove_callback_on_thread,
                   emscripten_set_touchend_callback_on_thread, emscripten_set_touchcancel_callback_on_thread})
    set(WebDisplay::kCanvas, nullptr, true, nullptr, EM_CALLBACK_THREAD_CONTEXT_CALLING_THREAD);
  emscripten_set_click_callback(kBack, nullptr, false, nullptr);
  LetGo();
  fingers_.clear();
  pointer_ = -1;
  shown_ = {};
  vandrel_touch_zones(0, nullptr);
  started_ = false;
}

// Code 0 means no key, so the loop starts at 1; a code held by several fingers is set once, to
// 0x80.
void WebTouch::AddHeld(KeyboardState& state) const {
  for (size_t code = 1; code < held_count_.size(); ++code)
    if (held_count_[code] != 0) state[code] = 0x80;
}

void WebTouch::LetGo() {
  for (Finger& f : fingers_) f.held = 0;
  held_count_.fill(0);
}

void WebTouch::Refresh() {
  TouchPlan plan = Plan();
  // Only a steering plan outlines zones; any other mode compares as the default plan, so going
  // from a menu to the prompt redraws nothing.
  if (plan.mode != TouchPlan::Mode::kSteer) plan = {};
  if (plan == shown_) return;
  shown_ = plan;
  vandrel_touch_zones(plan.mode == TouchPlan::Mode::kSteer ? plan.zones : 0, plan.colours.data());
}

int WebTouch::ZoneAt(int zones, int x, int y) {
  // Halves split at the framebuffer's middle: with 4 zones a touch in the right half's bottom
  // gives 2 + 1 = 3, the bottom-right quarter; any count but 2 or 4 gives zone 0.
  const bool right = x >= Framebuffer::kWidth / 2;
  const bool bottom = y >= Framebuffer::kHeight / 2;
  if (zones == 2) return right ? 1 : 0;
  if (zones == 4) return (bottom ? 2 : 0) + (right ? 1 : 0);
  return 0;
}

int WebTouch::SwipeOf(double dx, double dy, double min_css_px) {
  // The larger distance must reach the minimum, and ties go vertical: with 12, dx 10, dy -10 gives
  // -1, while dx 15, dy -15 gives kUp.
  if (std::max(std::fabs(dx), std::fabs(dy)) < min_css_px) return -1;
  if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? kRight : kLeft;
  return dy > 0 ? kDown : kUp;
}

void WebTouch::Hold(Finger& f, uint8_t code) {
  if (f.held == code) return;
  // Counts per code let two fingers on one key release it only when both do; the guard keeps a
  // count from wrapping below zero.
  if (f.held != 0 && held_count_[f.held] > 0) --held_count_[f.held];
  f.held = code;
  if (code != 0) ++held_count_[code];
}

void WebTouch::Ended(Finger& f) {
  Hold(f, 0);
  // Only a tap finger that never went kSwipeCssPx from where it began pushes a KeyPress for ' '.
  if (f.mode == TouchPlan::Mode::kTap && !f.moved) input_.Push({InputEvent::Type::KeyPress, 0, 0, ' '});
}

bool WebTouch::OnTouch(int type, const EmscriptenTouchEvent& e) {
  for (int i = 0; i < e.numTouches; ++i) {
    const EmscriptenTouchPoint& t = e.touches[i];
    if (!t.isChanged) continue;
    const double cx = static_cast<double>(t.clientX);
    const double cy = static_cast<double>(t.clientY);
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == t.identifier; });
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (it != fingers_.end()) continue;
      int x = 0, y = 0;
      WebDisplay::ToScreen(cx, cy, &x, &y);
      const TouchPlan plan = Plan();
      Finger f;
      f.id = t.identifier;
      f.mode = plan.mode;
      f.anchor_x = f.start_x = cx;
      f.anchor_y = f.start_y = cy;
      // A steering finger takes the four slot keys of the zone it landed in; its swipes pick among
      // them.
      if (plan.mode == TouchPlan::Mode::kSteer) f.keys = plan.keys[ZoneAt(plan.zones, x, y)];
      if (plan.mode == TouchPlan::Mode::kPoint) {
        // One finger points at a time, as there is one mouse.
        if (pointer_ >= 0 || !Framebuffer::kBounds.Contains(x, y)) continue;
        pointer_ = f.id;
        input_.Push({InputEvent::Type::MouseMove, x, y});
        // The move goes before the press, so the pointer is under the finger when it presses.
        input_.Push({InputEvent::Type::MouseDown, x, y});
      }
      fingers_.push_back(f);
      continue;
    }
    if (it == fingers_.end()) continue;
    Finger& f = *it;
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      // moved is judged from the first touch, not the anchor, so a tap that wandered 12 CSS px is
      // no longer a tap.
      if (SwipeOf(cx - f.start_x, cy - f.start_y, kSwipeCssPx) >= 0) f.moved = true;
      if (f.mode == TouchPlan::Mode::kPoint) {
        int x = 0, y = 0;
        WebDisplay::ToScreen(cx, cy, &x, &y);
        // Moves off the screen are dropped; the release below is sent wherever the finger lifts.
        if (Framebuffer::kBounds.Contains(x, y)) input_.Push({InputEvent::Type::MouseMove, x, y});
      } else if (f.mode == TouchPlan::Mode::kSteer) {
        const int way = SwipeOf(cx - f.anchor_x, cy - f.anchor_y, kSwipeCssPx);
        if (way >= 0) {
          // Judged afresh from here on: a finger that turns turns its rider again.
          f.anchor_x = cx;
          f.anchor_y = cy;
          Hold(f, f.keys[way]);
        }
      }
      continue;
    }
    // Lifted or cancelled.
    if (f.mode == TouchPlan::Mode::kPoint) {
      int x = 0, y = 0;
      WebDisplay::ToScreen(cx, cy, &x, &y);
      input_.Push({InputEvent::Type::MouseUp, x, y});
      pointer_ = -1;
    } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
      Ended(f);
    } else {
      Hold(f, 0);
    }
    // Erased last, as f refers into fingers_ and the steps above still use it.
    fingers_.erase(it);
  }
  // The browser scrolls, zooms or reloads on none of it.
  return true;
}

// Key code 27 is Esc.
void WebTouch::OnBack() { input_.Push({InputEvent::Type::KeyPress, 0, 0, 27}); }

}  // namespace toolkit::web
