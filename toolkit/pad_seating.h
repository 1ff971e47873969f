#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "toolkit/pads.h"

namespace toolkit {

// The state of one pad as a backend reads it: its D-pad buttons and its left stick.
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

// Who sits where, for every backend alike: the first pad seated takes seat 1, the next the
// lowest free seat. A pad that leaves frees its seat for the next that comes; while all four
// seats are taken a further pad sits nowhere, and stays unseated until it is connected anew.
// Pads are known by the backend's own number for them.
class PadSeating {
 public:
  // Seats the pad `id`; its seat 1 to 4, or 0 when every seat is taken. A pad already seated
  // keeps its seat.
  int Join(int32_t id);
  // The pad `id` is gone: its seat (1 to 4) is free again; 0 if it had none.
  int Leave(int32_t id);
  // The seat of `id`, 1 to 4, or 0.
  int SeatOf(int32_t id) const;
  // The pad in seat 1 to 4, if any.
  std::optional<int32_t> InSeat(int seat) const { return seats_[seat - 1]; }
  bool AnySeated() const;

  // The stick of seat 1 to 4 now holds `held` (StickHeld): the menu move it makes, if any. A
  // stick moves once per push, when it leaves its dead zone or swings round to another
  // direction; held out, or drifting within one direction, it moves nothing more.
  std::optional<Nav> StickMoved(int seat, uint8_t held);

  // Everyone has left.
  void Reset() { *this = PadSeating{}; }

 private:
  std::array<std::optional<int32_t>, kPadSeats> seats_{};
  std::array<uint8_t, kPadSeats> stick_held_{};  // as the last StickMoved left it
};

}  // namespace toolkit
