#pragma once
#include <cstdint>

#include "toolkit/backend.h"
#include "toolkit/pads.h"

namespace DIModule {

// The players' pads, read through the backend like the keyboards: the pad in seat p is player
// p's, an extra pair of hands beside its keys.
class Gamepads {
 public:
  // Reads the backend's pads from now on (startup, with the keyboards).
  void Attach(toolkit::Backend& backend) { backend_ = &backend; }
  // After this every seat reads empty (shutdown).
  void Release() { backend_ = nullptr; }

  // Every seat as it is now; all empty before Attach.
  toolkit::PadSeats Seats() const;
  // The directions the pad in seat 1 to 4 holds now (NavBit of each); 0 without a pad.
  uint8_t Held(int seat) const;
  // A short rumble on the pad in seat 1 to 4, if there is one that can.
  void Rumble(int seat) const;

 private:
  toolkit::Backend* backend_ = nullptr;
};

}  // namespace DIModule
