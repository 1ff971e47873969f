#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "toolkit/pads.h"

namespace toolkit::web {

// One KeyboardEvent.code and the key code the game knows it by (PC scan code, extended keys
// + 128). Both name key positions, so a key keeps its code whatever the keyboard layout.
struct DomKeyCode {
  std::string_view dom_code;
  uint8_t code;
};

// Every KeyboardEvent.code that has a key code.
std::span<const DomKeyCode> DomKeyCodes();

// The key code of a KeyboardEvent.code; 0 for a key that has none.
uint8_t KeyCodeFromDomCode(std::string_view dom_code);

// The character code a key press gives the focused panel (32 Space, 27 Esc, 13 Enter, 8 Back,
// 9 Tab, else the unshifted printable character), from KeyboardEvent.key and .code; 0 for none.
int CharCodeFromDomKey(std::string_view key, std::string_view dom_code);

// The menu move of an arrow key's KeyboardEvent.code; nothing for any other key.
std::optional<Nav> NavFromDomCode(std::string_view dom_code);

}  // namespace toolkit::web
