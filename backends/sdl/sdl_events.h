#pragma once
#include <functional>
#include <optional>

#include "toolkit/backend.h"

union SDL_Event;

namespace toolkit::sdl {

// What the game window is like when an event arrives.
struct WindowFacts {
  // The screen pixel that a window pixel shows (pointer positions are window pixels; the screen
  // may be scaled and framed by black bars). Points off the picture map outside 800 x 600.
  std::function<void(int window_x, int window_y, int* x, int* y)> to_screen;
  // No window manager runs: nobody else will give the window the keyboard focus.
  bool owns_focus = false;
};

// What the window must do for an event, besides passing its input event on.
enum class WindowRequest {
  kNone,
  kTakeFocus,  // ask for the keyboard focus
  kRefit,      // paint the borders anew and centre the screen again
};

struct TranslatedEvent {
  std::optional<InputEvent> event;  // nothing: the game has no use for this one
  WindowRequest request = WindowRequest::kNone;
};

// Turns SDL's events, one at a time, into the game's input events. It keeps what that takes
// from one event to the next: whether the window has the keyboard focus, and whether a press on
// the screen still waits for its release. It calls no SDL function, so the rules hold without a
// window: the window's own part comes back as a request.
class EventTranslator {
 public:
  TranslatedEvent Translate(const SDL_Event& e, const WindowFacts& window);

  // Without the focus SDL may keep keys "held": the keyboard then reads as all up.
  bool has_focus() const { return has_focus_; }
  // The window is gone: no press is pending and the next window starts with the focus.
  void Reset() {
    has_focus_ = true;
    button_held_ = false;
  }

 private:
  bool has_focus_ = true;
  bool button_held_ = false;  // the left button went down on the screen and is not yet up
};

}  // namespace toolkit::sdl
