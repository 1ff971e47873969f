/*
 * Seats SDL game controllers and turns their events into the game's navigation and button events.
 * Join, Leave and SeatOf keep seats_ mapping seats 1 to 4 to pad instances, and Translate ignores
 * every pad without a seat. Each seat's last stick axis values and held direction carry state
 * between axis events, so a push gives one Navigate only when its direction changes.
 */
#include "platform/sdl/pad_translator.h"

#include <SDL.h>

#include <cstdlib>

namespace platform::sdl {

uint8_t StickHeld(int16_t x, int16_t y) {
  // Widened to int before abs, since -32768 has no positive int16_t.
  const int ax = std::abs(static_cast<int>(x));
  const int ay = std::abs(static_cast<int>(y));
  if (ax >= ay) {
    // For example x = -8001, y = 100 holds Left; x = 8000 holds nothing.
    if (ax <= kStickDeadZone) return 0;
    return NavBit(x < 0 ? Nav::Left : Nav::Right);
  }
  if (ay <= kStickDeadZone) return 0;
  return NavBit(y < 0 ? Nav::Up : Nav::Down);
}

uint8_t HeldOf(const PadReading& pad) {
  uint8_t held = StickHeld(pad.stick_x, pad.stick_y);
  if (pad.up) held |= NavBit(Nav::Up);
  if (pad.down) held |= NavBit(Nav::Down);
  if (pad.left) held |= NavBit(Nav::Left);
  if (pad.right) held |= NavBit(Nav::Right);
  return held;
}

int PadTranslator::Join(int32_t instance) {
  // A pad already seated gets its seat back with its stick state untouched.
  if (int seat = SeatOf(instance)) return seat;
  for (int i = 0; i < kPadSeats; ++i) {
    if (seats_[i]) continue;
    seats_[i] = instance;
    // A new pad starts from a stick at rest.
    stick_x_[i] = stick_y_[i] = 0;
    stick_held_[i] = 0;
    return i + 1;
  }
  return 0;
}

int PadTranslator::Leave(int32_t instance) {
  const int seat = SeatOf(instance);
  if (seat != 0) seats_[seat - 1].reset();
  return seat;
}

int PadTranslator::SeatOf(int32_t instance) const {
  for (int i = 0; i < kPadSeats; ++i)
    if (seats_[i] == instance) return i + 1;
  return 0;
}

bool PadTranslator::AnySeated() const {
  for (const auto& s : seats_)
    if (s) return true;
  return false;
}

namespace {

InputEvent NavigateEvent(Nav nav) {
  InputEvent ev;
  ev.type = InputEvent::Type::Navigate;
  ev.nav = nav;
  return ev;
}

// The move of one set NavBit.
Nav NavOf(uint8_t bit) {
  for (Nav n : {Nav::Up, Nav::Down, Nav::Left, Nav::Right})
    if (bit == NavBit(n)) return n;
  return Nav::Up;
}

}  // namespace

std::optional<InputEvent> PadTranslator::Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN: {
      const int seat = SeatOf(e.cbutton.which);
      if (seat == 0) return std::nullopt;
      InputEvent ev;
      ev.type = InputEvent::Type::PadButton;
      ev.seat = seat;
      switch (e.cbutton.button) {
        // D-pad presses give a Navigate without setting the seat; only the four buttons below
        // carry it.
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return NavigateEvent(Nav::Up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return NavigateEvent(Nav::Down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return NavigateEvent(Nav::Left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return NavigateEvent(Nav::Right);
        case SDL_CONTROLLER_BUTTON_A: ev.button = PadButton::A; return ev;
        case SDL_CONTROLLER_BUTTON_B: ev.button = PadButton::B; return ev;
        case SDL_CONTROLLER_BUTTON_START: ev.button = PadButton::Start; return ev;
        case SDL_CONTROLLER_BUTTON_BACK: ev.button = PadButton::Back; return ev;
        default: return std::nullopt;
      }
    }
    case SDL_CONTROLLERAXISMOTION: {
      const int seat = SeatOf(e.caxis.which);
      if (seat == 0) return std::nullopt;
      const int i = seat - 1;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stick_x_[i] = e.caxis.value;
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stick_y_[i] = e.caxis.value;
      } else {
        return std::nullopt;
      }
      // One move per push: a stick held out does not repeat, and drifting within one direction
      // moves nothing.
      const uint8_t held = StickHeld(stick_x_[i], stick_y_[i]);
      const uint8_t before = stick_held_[i];
      stick_held_[i] = held;
      // For example x rising to 20000 gives Right; 25000 next still holds Right and gives nothing;
      // back to 0 gives nothing but clears the held direction, so the next push right moves again.
      if (held == 0 || held == before) return std::nullopt;
      return NavigateEvent(NavOf(held));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace platform::sdl
