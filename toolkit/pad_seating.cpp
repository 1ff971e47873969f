/*
 * Turns pad readings into held directions and tracks which backend pad id sits in which seat.
 * HeldOf merges StickHeld's single stick direction with the D-pad bits. StickMoved compares a
 * seat's held bits with the stick_held_ entry its last call stored, so calls for one seat must
 * come in reading order.
 */
#include "toolkit/pad_seating.h"

#include <cstdlib>

namespace toolkit {

uint8_t StickHeld(int16_t x, int16_t y) {
  const int ax = std::abs(static_cast<int>(x));
  const int ay = std::abs(static_cast<int>(y));
  // Example: x = 9000 and y = -12000 give ay > ax, so the vertical axis decides and Up is held;
  // equal sizes take the horizontal branch.
  if (ax >= ay) {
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

int PadSeating::Join(int32_t id) {
  // SeatOf gives 0 for an unseated pad, so a nonzero seat means the pad is already in and keeps
  // it.
  if (int seat = SeatOf(id)) return seat;
  for (int i = 0; i < kPadSeats; ++i) {
    if (seats_[i]) continue;
    seats_[i] = id;
    stick_held_[i] = 0;  // a new pad starts from a stick at rest
    return i + 1;
  }
  return 0;
}

int PadSeating::Leave(int32_t id) {
  const int seat = SeatOf(id);
  if (seat != 0) seats_[seat - 1].reset();
  return seat;
}

int PadSeating::SeatOf(int32_t id) const {
  for (int i = 0; i < kPadSeats; ++i)
    if (seats_[i] == id) return i + 1;
  return 0;
}

bool PadSeating::AnySeated() const {
  for (const auto& s : seats_)
    if (s) return true;
  return false;
}

std::optional<Nav> PadSeating::StickMoved(int seat, uint8_t held) {
  uint8_t& before = stick_held_[seat - 1];
  // A return to 0 is no move but still stores 0, so the next push out of the dead zone moves
  // again.
  const bool moved = held != 0 && held != before;
  before = held;
  if (!moved) return std::nullopt;
  for (Nav n : {Nav::Up, Nav::Down, Nav::Left, Nav::Right})
    if (held == NavBit(n)) return n;
  return std::nullopt;
}

}  // namespace toolkit
