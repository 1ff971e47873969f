#pragma once
#include <array>
#include <cstdint>

#include "toolkit/backend.h"
#include "toolkit/keyboard.h"

// The keyboard devices: four views of the one system keyboard.
namespace DIModule {

// Four keyboard devices, one per player, all reading the one system keyboard through the
// backend. Nothing is buffered: every poll reads the whole keyboard afresh.
class Keyboards {
 public:
  static constexpr int kDeviceCount = 4;

  // Creates and acquires devices 1 to 4 over the backend's keyboard. Creating them again
  // changes nothing.
  void CreateKeyboards(toolkit::Backend& backend);
  // Unacquires devices 1 to 4, then drops them; afterwards every poll reads all keys up.
  void ReleaseKeyboards();
  // Devices are acquired together when created and released together.
  bool Acquired(int device) const {
    return backend_ != nullptr && device >= 1 && device <= kDeviceCount;
  }

  // Acquires device 1 to 4 and reads a fresh keyboard state into state. A device that is not
  // there (never created, or released) reads every key as up, so play goes on without steering
  // instead of failing.
  void Poll(int device, toolkit::KeyboardState& state);

 private:
  toolkit::Backend* backend_ = nullptr;
};

}  // namespace DIModule
