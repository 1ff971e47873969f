#include "input/keyboards.h"

namespace DIModule {

void Keyboards::CreateKeyboards(toolkit::Backend& backend) {
  // Every device reads the same keyboard in the background, shared with other programs, so
  // acquiring cannot be refused here.
  backend_ = &backend;
}

void Keyboards::ReleaseKeyboards() { backend_ = nullptr; }

void Keyboards::Poll(int device, toolkit::KeyboardState& state) {
  if (!Acquired(device)) {
    state.fill(0);
    return;
  }
  backend_->ReadKeyboard(state);
}

}  // namespace DIModule
