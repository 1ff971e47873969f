#include "backends/sdl/sdl_events.h"

#include <SDL.h>

namespace toolkit::sdl {

namespace {

// The character code of a key press, as the prompt expects it: 32 Space, 27 Esc, 13 Enter.
int CharCode(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_SPACE:
      return 32;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_HOME:
      return kKeyHome;
    default:
      break;
  }
  if (key.sym >= 33 && key.sym < 127) return key.sym;
  return 0;
}

// The menus' moves of the arrow keys; the held-key state that steers riders is read apart.
std::optional<Nav> NavOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP:
      return Nav::Up;
    case SDLK_DOWN:
      return Nav::Down;
    case SDLK_LEFT:
      return Nav::Left;
    case SDLK_RIGHT:
      return Nav::Right;
    default:
      return std::nullopt;
  }
}

InputEvent Of(InputEvent::Type type) {
  InputEvent ev;
  ev.type = type;
  return ev;
}

}  // namespace

TranslatedEvent EventTranslator::Translate(const SDL_Event& e, const WindowFacts& window) {
  InputEvent ev;
  // Pointer positions in the black bars around the scaled screen are dropped.
  auto inside = [](int x, int y) { return Framebuffer::kBounds.Contains(x, y); };
  switch (e.type) {
    case SDL_QUIT:
      return {Of(InputEvent::Type::Quit)};
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return {Of(InputEvent::Type::Quit)};
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          has_focus_ = true;
          return {};
        case SDL_WINDOWEVENT_SHOWN:
          // Mapped again (after a switch of virtual terminal, say): with nobody to hand the
          // keyboard back, the game asks for it.
          if (window.owns_focus) return {std::nullopt, WindowRequest::kTakeFocus};
          return {};
        case SDL_WINDOWEVENT_FOCUS_LOST:
          has_focus_ = false;
          // Its release goes to another window: end the press here, where no label is, so that
          // a held scroll bar stops and nothing is clicked.
          if (!button_held_) return {};
          button_held_ = false;
          ev.type = InputEvent::Type::MouseUp;
          ev.x = ev.y = -1;
          return {ev};
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          // The borders are ours to paint too; the screen itself is drawn anew on Expose.
          return {Of(InputEvent::Type::Expose), WindowRequest::kRefit};
        default:
          return {};
      }
    case SDL_MOUSEMOTION:
      window.to_screen(e.motion.x, e.motion.y, &ev.x, &ev.y);
      if (!inside(ev.x, ev.y)) return {};
      ev.type = InputEvent::Type::MouseMove;
      return {ev};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) return {};
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A click takes the keyboard back, wherever on the window it lands.
      const WindowRequest request = down && window.owns_focus && !has_focus_
                                        ? WindowRequest::kTakeFocus
                                        : WindowRequest::kNone;
      // A release outside still ends the press; a press outside is dropped.
      window.to_screen(e.button.x, e.button.y, &ev.x, &ev.y);
      if (down && !inside(ev.x, ev.y)) return {std::nullopt, request};
      if (!down && !button_held_) return {std::nullopt, request};
      button_held_ = down;
      ev.type = down ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
      return {ev, request};
    }
    case SDL_KEYDOWN:
      // A held arrow walks on through a menu at the keyboard's own repeat rate.
      if (const std::optional<Nav> nav = NavOf(e.key.keysym.sym)) {
        ev.type = InputEvent::Type::Navigate;
        ev.nav = *nav;
        return {ev};
      }
      // Auto-repeat is no new press.
      if (e.key.repeat != 0) return {};
      if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT) != 0) {
        return {Of(InputEvent::Type::Quit)};
      }
      ev.char_code = CharCode(e.key.keysym);
      if (ev.char_code == 0) return {};
      ev.type = InputEvent::Type::KeyPress;
      return {ev};
    default:
      return {};
  }
}

}  // namespace toolkit::sdl
