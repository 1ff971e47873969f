#include "backends/sdl/sdl_pads.h"

#include <SDL.h>

namespace toolkit::sdl {

namespace {

// A short, firm buzz: felt, but over before the crash ring has grown.
constexpr Uint16 kRumbleStrength = 0xC000;
constexpr Uint32 kRumbleMs = 200;

InputEvent PadsChangedEvent() {
  InputEvent ev;
  ev.type = InputEvent::Type::PadsChanged;
  return ev;
}

}  // namespace

void SdlPads::Open() {
  if (open_) return;
  // The system's own pad drivers serve every common pad, rumble included. SDL's drivers that
  // talk to USB and Bluetooth pads directly cost the waiting menu about a sixth more CPU even
  // with no pad there (measured), so they are left out; SDL_JOYSTICK_HIDAPI=1 brings them back.
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlPads::Close() {
  if (!open_) return;
  for (SDL_GameController*& c : controllers_) {
    if (c != nullptr) SDL_GameControllerClose(c);
    c = nullptr;
  }
  translator_.Reset();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  open_ = false;
}

bool SdlPads::IsPadEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

std::optional<InputEvent> SdlPads::Handle(const SDL_Event& e) {
  if (!open_) return std::nullopt;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      std::optional<InputEvent> changed;
      Seat(e.cdevice.which, changed);
      return changed;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int seat = translator_.seating().Leave(e.cdevice.which);
      if (seat == 0) return std::nullopt;
      SDL_GameControllerClose(controllers_[seat - 1]);
      controllers_[seat - 1] = nullptr;
      return PadsChangedEvent();
    }
    default:
      return translator_.Translate(e);
  }
}

void SdlPads::Seat(int device_index, std::optional<InputEvent>& changed) {
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (c == nullptr) return;
  const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (translator_.seating().SeatOf(instance) != 0) {
    // Announced twice: it sits already, and opening it again only counted one more user.
    SDL_GameControllerClose(c);
    return;
  }
  const int seat = translator_.seating().Join(instance);
  if (seat == 0) {
    // Every seat is taken: a fifth pad is let go and plays no part.
    SDL_GameControllerClose(c);
    return;
  }
  controllers_[seat - 1] = c;
  changed = PadsChangedEvent();
}

void SdlPads::Read(PadSeats& seats) const {
  for (int i = 0; i < kPadSeats; ++i) seats[i] = ReadSeat(i + 1);
}

PadSeat SdlPads::ReadSeat(int seat) const {
  SDL_GameController* c = controllers_[seat - 1];
  if (c == nullptr) return {};
  PadReading r;
  r.up = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
  r.down = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
  r.left = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
  r.right = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
  r.stick_x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
  r.stick_y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
  return {true, HeldOf(r)};
}

void SdlPads::Rumble(int seat) {
  if (seat < 1 || seat > kPadSeats || controllers_[seat - 1] == nullptr) return;
  // A pad without motors says no: nothing to do about it.
  SDL_GameControllerRumble(controllers_[seat - 1], kRumbleStrength, kRumbleStrength, kRumbleMs);
}

}  // namespace toolkit::sdl
