#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "platform/backend.h"
#include "platform/pads.h"

union SDL_Event;

namespace platform::sdl {

// The state of one pad as SDL reports it: its D-pad buttons and its left stick.
struct PadReading {
  bool up = false, down = false, left = false, right = false;
  int16_t stick_x = 0;  // -32768 (left) to 32767 (right)
  int16_t stick_y = 0;  // -32768 (up) to 32767 (down)
};

// A stick nearer its centre than this (about a quarter of its travel) holds nothing: worn
// sticks rest a little off centre.
inline constexpr int kStickDeadZone = 8000;

// The one direction the stick holds, NavBit of it or 0: the axis pushed further wins, and on a
// tie the horizontal one.
uint8_t StickHeld(int16_t x, int16_t y);
// The directions a pad holds: its D-pad and its stick together.
uint8_t HeldOf(const PadReading& pad);

// Who sits where: the first pad seated takes seat 1, the next the lowest free seat. A pad that
// leaves frees its seat for the next that comes; while all four seats are taken a further pad
// sits nowhere, and stays unseated until it is connected anew.
//
// It also turns a seated pad's events into the game's: D-pad presses and the stick pushed out
// of its dead zone (once per push, when its direction changes) navigate; A, B, Start and Back
// are pad buttons with the seat. It calls no SDL function, so every rule holds without a pad.
class PadTranslator {
 public:
  // Seats the pad SDL knows by `instance`; its seat 1 to 4, or 0 when every seat is taken. A pad
  // already seated keeps its seat.
  int Join(int32_t instance);
  // The pad `instance` is gone: its seat (1 to 4) is free again; 0 if it had none.
  int Leave(int32_t instance);
  // The seat of `instance`, 1 to 4, or 0.
  int SeatOf(int32_t instance) const;
  // The pad in seat 1 to 4, if any.
  std::optional<int32_t> InSeat(int seat) const { return seats_[seat - 1]; }
  bool AnySeated() const;

  // The game's event for a button or axis event of SDL's game controllers, if it has one.
  std::optional<InputEvent> Translate(const SDL_Event& e);
  // Everyone has left (the window closed).
  void Reset() { *this = PadTranslator{}; }

 private:
  std::array<std::optional<int32_t>, kPadSeats> seats_{};
  // The stick of each seat as its events left it, and the direction it held then.
  std::array<int16_t, kPadSeats> stick_x_{};
  std::array<int16_t, kPadSeats> stick_y_{};
  std::array<uint8_t, kPadSeats> stick_held_{};
};

}  // namespace platform::sdl
