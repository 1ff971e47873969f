/*
 * Turns SDL controller events into the game's InputEvents. Button-down and axis events from a pad
 * that seating_ gives no seat are dropped. D-pad presses become Navigate events without a seat,
 * and five buttons become PadButton events carrying it. Left-stick positions are kept per seat and
 * passed to seating_.StickMoved, which alone decides when a Navigate fires. Every other event,
 * button releases included, yields nullopt.
 */
#include "backends/sdl/pad_translator.h"

#include <SDL.h>

namespace toolkit::sdl {

namespace {

InputEvent NavigateEvent(Nav nav) {
  InputEvent ev;
  ev.type = InputEvent::Type::Navigate;
  ev.nav = nav;
  return ev;
}

}  // namespace

std::optional<InputEvent> PadTranslator::Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN: {
      const int seat = seating_.SeatOf(e.cbutton.which);
      // SeatOf gives 0 for a pad without a seat.
      if (seat == 0) return std::nullopt;
      InputEvent ev;
      ev.type = InputEvent::Type::PadButton;
      ev.seat = seat;
      switch (e.cbutton.button) {
        // D-pad cases return a fresh event, so the seat set on ev is not carried.
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return NavigateEvent(Nav::Up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return NavigateEvent(Nav::Down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return NavigateEvent(Nav::Left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return NavigateEvent(Nav::Right);
        case SDL_CONTROLLER_BUTTON_A: ev.button = PadButton::A; return ev;
        case SDL_CONTROLLER_BUTTON_B: ev.button = PadButton::B; return ev;
        case SDL_CONTROLLER_BUTTON_START: ev.button = PadButton::Start; return ev;
        case SDL_CONTROLLER_BUTTON_BACK: ev.button = PadButton::Back; return ev;
        case SDL_CONTROLLER_BUTTON_X: ev.button = PadButton::X; return ev;
        default: return std::nullopt;
      }
    }
    case SDL_CONTROLLERAXISMOTION: {
      const int seat = seating_.SeatOf(e.caxis.which);
      if (seat == 0) return std::nullopt;
      // Seats count from 1, arrays from 0.
      const int i = seat - 1;
      // A pad new to the seat starts from the centre, whatever its predecessor left there.
      if (stick_owner_[i] != e.caxis.which) {
        stick_owner_[i] = e.caxis.which;
        stick_x_[i] = 0;
        stick_y_[i] = 0;
      }
      // Only the left stick's two axes reach StickMoved; other axes return before it, so they
      // never navigate.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stick_x_[i] = e.caxis.value;
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stick_y_[i] = e.caxis.value;
      } else {
        return std::nullopt;
      }
      // Each event changes one axis and is combined with the last value of the other, so StickHeld
      // always sees the whole stick position.
      if (std::optional<Nav> nav = seating_.StickMoved(seat, StickHeld(stick_x_[i], stick_y_[i])))
        return NavigateEvent(*nav);
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace toolkit::sdl
