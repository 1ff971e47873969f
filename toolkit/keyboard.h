#pragma once
#include <array>
#include <cstdint>

namespace toolkit {

// The whole keyboard at one instant, indexed by key code (PC scan code, extended keys + 128);
// bit 0x80 is set while a key is down.
using KeyboardState = std::array<uint8_t, 256>;

inline bool IsKeyDown(const KeyboardState& state, uint8_t code) { return (state[code] & 0x80) != 0; }

}  // namespace toolkit
