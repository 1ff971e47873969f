#pragma once
#include <array>
#include <cstdint>

namespace toolkit {

// The four moves of menu steering: arrow keys and a pad's D-pad.
enum class Nav : uint8_t { Up, Down, Left, Right };
inline constexpr uint8_t NavBit(Nav n) { return static_cast<uint8_t>(1u << static_cast<int>(n)); }

// The pad buttons the game reads.
enum class PadButton : uint8_t { A, B, Start, Back, X };

// One seat at the game: the pad that sits there, if any, and the directions it holds now
// (D-pad and stick together, NavBit of each).
struct PadSeat {
  bool connected = false;
  uint8_t held = 0;

  bool Holds(Nav n) const { return (held & NavBit(n)) != 0; }
};

// Seats 1 to 4 (index 0 to 3): the first pad connected sits with player 1, and so on.
inline constexpr int kPadSeats = 4;
using PadSeats = std::array<PadSeat, kPadSeats>;

}  // namespace toolkit
