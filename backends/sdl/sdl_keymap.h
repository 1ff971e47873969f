#pragma once
#include <SDL.h>

#include <cstdint>
#include <span>

namespace toolkit::sdl {

// One SDL scancode and the key code the game knows it by (PC scan code, extended keys + 128).
struct ScancodeKeyCode {
  SDL_Scancode scancode;
  uint8_t code;
};

// Every SDL scancode that has a key code. Scancodes name key positions, as key codes do, so a
// key keeps its code whatever the keyboard layout.
std::span<const ScancodeKeyCode> ScancodeKeyCodes();

// The key code of an SDL scancode; 0 for a key that has none.
uint8_t KeyCodeFromScancode(SDL_Scancode scancode);

// Builds a 256-byte keyboard state from SDL's (SDL_GetKeyboardState): bit 0x80 set at the code of
// every key that is down, every other byte 0. sdl_state may be null (numkeys is then ignored).
void FillKeyboardState(const Uint8* sdl_state, int numkeys, uint8_t out[256]);

}  // namespace toolkit::sdl
