#pragma once
#include <cstdint>

namespace toolkit {

// Colours are 0x00BBGGRR throughout the game: red in the lowest byte.
using Color = uint32_t;

constexpr Color kBlack = 0x00000000;
constexpr Color kWhite = 0x00FFFFFF;

// The framebuffer holds ARGB8888; this is the one place the byte order turns round.
constexpr uint32_t ToArgb(Color c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr Color FromArgb(uint32_t argb) {
  return ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16);
}

}  // namespace toolkit
