#pragma once
#include <deque>
#include <optional>

#include "toolkit/backend.h"
#include "toolkit/keyboard.h"

namespace toolkit::web {

// The page's keyboard and mouse. Keys are held by KeyboardEvent.code, mapped to key codes, and
// the browser's own use of every mapped key (scrolling, find, help) is prevented while the game
// runs, except with Ctrl, Alt or Meta (the browser's shortcuts); a key press also queues its character for the focused panel, and an arrow key (repeats
// too) a menu move. The mouse is read through
// the canvas's scaling: moves and presses over the screen, and the release of a press wherever
// it happens. Each new event wakes the waiting game.
class WebInput {
 public:
  WebInput() = default;
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;
  ~WebInput() { Stop(); }

  void Start();
  void Stop();

  std::optional<InputEvent> Pop();
  const KeyboardState& keys() const { return keys_; }

  // The handlers, as the page's events call them.
  // shortcut: Ctrl, Alt or Meta was held.
  bool OnKey(bool down, const char* dom_code, const char* key, bool repeat, bool shortcut);
  bool OnMouse(int type, double client_x, double client_y, int button);
  void OnBlur() { keys_.fill(0); }

  // Queues an event for the game and wakes it.
  void Push(const InputEvent& ev);

 private:

  bool started_ = false;
  bool button_held_ = false;
  std::deque<InputEvent> events_;
  KeyboardState keys_{};
};

}  // namespace toolkit::web
