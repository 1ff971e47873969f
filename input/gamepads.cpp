/*
 * Forwards pad reads and rumble to the attached backend; with none attached, seats read empty,
 * Held gives 0 and Rumble does nothing.
 */
#include "input/gamepads.h"

namespace DIModule {

toolkit::PadSeats Gamepads::Seats() const {
  toolkit::PadSeats seats{};
  if (backend_ != nullptr) backend_->ReadPads(seats);
  return seats;
}

uint8_t Gamepads::Held(int seat) const {
  // A seat outside 1 to kPadSeats reads as nothing held.
  if (seat < 1 || seat > toolkit::kPadSeats || backend_ == nullptr) return 0;
  return backend_->ReadPad(seat).held;
}

void Gamepads::Rumble(int seat) const {
  if (backend_ != nullptr) backend_->Rumble(seat);
}

}  // namespace DIModule
