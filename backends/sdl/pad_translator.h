#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "toolkit/backend.h"
#include "toolkit/pad_seating.h"
#include "toolkit/pads.h"

union SDL_Event;

namespace toolkit::sdl {

// SDL's game controller events as the game's: who sits where (PadSeating, by SDL's instance
// number), and what a seated pad's buttons and stick mean. D-pad presses and the stick pushed
// out of its dead zone (once per push) navigate; A, B, Start and Back are pad buttons with the
// seat. It calls no SDL function, so every rule holds without a pad.
class PadTranslator {
 public:
  PadSeating& seating() { return seating_; }
  const PadSeating& seating() const { return seating_; }

  // The game's event for a button or axis event of SDL's game controllers, if it has one.
  std::optional<InputEvent> Translate(const SDL_Event& e);
  // Everyone has left (the window closed).
  void Reset() { *this = PadTranslator{}; }

 private:
  PadSeating seating_;
  // The stick of each seat as its events left it.
  std::array<int16_t, kPadSeats> stick_x_{};
  std::array<int16_t, kPadSeats> stick_y_{};
  std::array<int32_t, kPadSeats> stick_owner_{-1, -1, -1, -1};  // whose stick that is
};

}  // namespace toolkit::sdl
