#include "backends/web/web_input.h"

#include <emscripten/html5.h>

#include <string_view>

#include "toolkit/canvas.h"
#include "backends/web/dom_key_codes.h"
#include "backends/web/web_clock.h"
#include "backends/web/web_display.h"

namespace toolkit::web {
namespace {

const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;

// Whether a key goes with Ctrl, Alt or Meta held, as the browser's shortcuts do; a modifier's own
// press is no shortcut (it may be a rider's key).
bool IsShortcut(const EmscriptenKeyboardEvent& e) {
  const std::string_view code = e.code;
  const bool ctrl = e.ctrlKey && !code.starts_with("Control");
  const bool alt = e.altKey && !code.starts_with("Alt");
  const bool meta = e.metaKey && !code.starts_with("Meta");
  return ctrl || alt || meta;
}

EM_BOOL KeyHandler(int type, const EmscriptenKeyboardEvent* e, void* self) {
  const bool shortcut = IsShortcut(*e);
  return static_cast<WebInput*>(self)->OnKey(type == EMSCRIPTEN_EVENT_KEYDOWN, e->code, e->key,
                                             e->repeat != 0, shortcut);
}

EM_BOOL MouseHandler(int type, const EmscriptenMouseEvent* e, void* self) {
  return static_cast<WebInput*>(self)->OnMouse(type, e->clientX, e->clientY, e->button);
}

EM_BOOL BlurHandler(int, const EmscriptenFocusEvent*, void* self) {
  // Keys let go while another window has the focus never come up here: read them all as up.
  static_cast<WebInput*>(self)->OnBlur();
  return false;
}

}  // namespace

void WebInput::Start() {
  if (started_) return;
  emscripten_set_keydown_callback(kWindow, this, true, KeyHandler);
  emscripten_set_keyup_callback(kWindow, this, true, KeyHandler);
  emscripten_set_mousemove_callback(kWindow, this, true, MouseHandler);
  emscripten_set_mousedown_callback(kWindow, this, true, MouseHandler);
  emscripten_set_mouseup_callback(kWindow, this, true, MouseHandler);
  emscripten_set_blur_callback(kWindow, this, true, BlurHandler);
  started_ = true;
}

void WebInput::Stop() {
  if (!started_) return;
  emscripten_set_keydown_callback(kWindow, nullptr, true, nullptr);
  emscripten_set_keyup_callback(kWindow, nullptr, true, nullptr);
  emscripten_set_mousemove_callback(kWindow, nullptr, true, nullptr);
  emscripten_set_mousedown_callback(kWindow, nullptr, true, nullptr);
  emscripten_set_mouseup_callback(kWindow, nullptr, true, nullptr);
  emscripten_set_blur_callback(kWindow, nullptr, true, nullptr);
  keys_.fill(0);
  events_.clear();
  started_ = false;
}

void WebInput::Push(const InputEvent& ev) {
  events_.push_back(ev);
  Wake();
}

std::optional<InputEvent> WebInput::Pop() {
  if (events_.empty()) return std::nullopt;
  InputEvent ev = events_.front();
  events_.pop_front();
  return ev;
}

bool WebInput::OnKey(bool down, const char* dom_code, const char* key, bool repeat, bool shortcut) {
  const uint8_t code = KeyCodeFromDomCode(dom_code);
  if (code != 0) keys_[code] = down ? 0x80 : 0;
  // The arrows also walk the menus, repeats included; the held state above still steers.
  if (down) {
    if (const std::optional<Nav> nav = NavFromDomCode(dom_code)) {
      InputEvent ev{InputEvent::Type::Navigate};
      ev.nav = *nav;
      Push(ev);
    }
  }
  // A held key's repeats are no new presses.
  if (down && !repeat) {
    if (const int char_code = CharCodeFromDomKey(key, dom_code); char_code != 0)
      Push({InputEvent::Type::KeyPress, 0, 0, char_code});
  }
  // True prevents the browser's own action for the key; with Ctrl, Alt or Meta it is the
  // browser's shortcut (reload, close, switch), which the page leaves alone.
  return code != 0 && !shortcut;
}

bool WebInput::OnMouse(int type, double client_x, double client_y, int button) {
  InputEvent ev;
  WebDisplay::ToScreen(client_x, client_y, &ev.x, &ev.y);
  const bool inside = Framebuffer::kBounds.Contains(ev.x, ev.y);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (!inside) return false;
      ev.type = InputEvent::Type::MouseMove;
      break;
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      // A press outside the screen is the page's (its buttons), not the game's.
      if (button != 0 || !inside) return false;
      button_held_ = true;
      ev.type = InputEvent::Type::MouseDown;
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      // A release outside still ends a press.
      if (button != 0 || !button_held_) return false;
      button_held_ = false;
      ev.type = InputEvent::Type::MouseUp;
      break;
    default:
      return false;
  }
  Push(ev);
  return false;
}

}  // namespace toolkit::web
