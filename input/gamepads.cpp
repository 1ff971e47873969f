#include "input/gamepads.h"

namespace DIModule {

platform::PadSeats Gamepads::Seats() const {
  platform::PadSeats seats{};
  if (backend_ != nullptr) backend_->ReadPads(seats);
  return seats;
}

uint8_t Gamepads::Held(int seat) const {
  if (seat < 1 || seat > platform::kPadSeats || backend_ == nullptr) return 0;
  return backend_->ReadPad(seat).held;
}

void Gamepads::Rumble(int seat) const {
  if (backend_ != nullptr) backend_->Rumble(seat);
}

}  // namespace DIModule
