#pragma once
#include <array>
#include <cassert>
#include <cstdint>

namespace KeyMod {

// The slots of a key map. A slot is named by the direction its key selects; the numbering is not
// the order of Direction (1 right, 2 down, 3 left, 4 up).
enum KeySlot : int { kSlotUp = 1, kSlotDown = 2, kSlotRight = 3, kSlotLeft = 4 };

inline constexpr int kSlotCount = 4;
inline constexpr int kKeyMapCount = 4;

// One player's four assigned key codes, indexed by KeySlot 1 to 4. Entries should hold listed
// codes; a configuration file can still deliver others, which the loader replaces. Two slots, or
// two players, may hold the same code.
struct KeyMap {
  std::array<uint8_t, kSlotCount> codes{};

  constexpr uint8_t& operator[](int slot) {
    assert(slot >= 1 && slot <= kSlotCount);
    return codes[slot - 1];
  }
  constexpr uint8_t operator[](int slot) const {
    assert(slot >= 1 && slot <= kSlotCount);
    return codes[slot - 1];
  }
  friend constexpr bool operator==(const KeyMap&, const KeyMap&) = default;
};

// The key maps of players 1 to 4 before any configuration is loaded, each in slot order Up, Down,
// Right, Left. Players 2 to 4 have the left-hand key of their group on Right and the right-hand
// one on Left ("A" turns player 2 right): kept as it always was (docs/quirks.md).
inline constexpr std::array<KeyMap, kKeyMapCount> kDefaultKeyMaps = {{
    {{200, 208, 205, 203}},  // Up, Down, Right, Left arrows
    {{17, 31, 30, 32}},      // W, S, A, D
    {{20, 34, 33, 35}},      // T, G, F, H
    {{23, 37, 36, 38}},      // I, K, J, L
}};

// The default key map of player 1 to 4.
constexpr KeyMap DefaultKeyMap(int player) {
  assert(player >= 1 && player <= kKeyMapCount);
  return kDefaultKeyMaps[player - 1];
}

}  // namespace KeyMod
