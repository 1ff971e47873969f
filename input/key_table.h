#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace KeyMod {

// One key that a player may assign: its key code (the PC scan code, extended keys + 128) and the
// name the key panels show for it. Names follow the key positions of a US keyboard.
struct ListedKey {
  uint8_t code;
  std::string_view name;
};

inline constexpr int kListedKeyCount = 74;

// The assignable keys. Esc (1), Enter (28), Space (57), Home, Page Up and Page Down are left out
// on purpose: Space and Esc drive the countdown prompt.
inline constexpr std::array<ListedKey, kListedKeyCount> kListedKeys = {{
    // Letters.
    {30, "A"},
    {48, "B"},
    {46, "C"},
    {32, "D"},
    {18, "E"},
    {33, "F"},
    {34, "G"},
    {35, "H"},
    {23, "I"},
    {36, "J"},
    {37, "K"},
    {38, "L"},
    {50, "M"},
    {49, "N"},
    {24, "O"},
    {25, "P"},
    {16, "Q"},
    {19, "R"},
    {31, "S"},
    {20, "T"},
    {22, "U"},
    {47, "V"},
    {17, "W"},
    {45, "X"},
    {21, "Y"},
    {44, "Z"},
    // Digits of the main block.
    {2, "1"},
    {3, "2"},
    {4, "3"},
    {5, "4"},
    {6, "5"},
    {7, "6"},
    {8, "7"},
    {9, "8"},
    {10, "9"},
    {11, "0"},
    // Punctuation.
    {51, ","},
    {12, "-"},
    // Numeric pad.
    {71, "Num7"},
    {72, "Num8"},
    {73, "Num9"},
    {75, "Num4"},
    {76, "Num5"},
    {77, "Num6"},
    {79, "Num1"},
    {80, "Num2"},
    {81, "Num3"},
    {82, "Num0"},
    // Modifiers and editing keys.
    {29, "LCtrl"},
    {42, "LShift"},
    {54, "RShift"},
    {157, "RCtrl"},
    {15, "Tab"},
    {14, "Back"},
    {210, "Insert"},
    {211, "Del"},
    {207, "End"},
    {197, "Pause"},
    // Arrow keys.
    {200, "Up"},
    {208, "Down"},
    {203, "Left"},
    {205, "Right"},
    // Function keys.
    {59, "F1"},
    {60, "F2"},
    {61, "F3"},
    {62, "F4"},
    {63, "F5"},
    {64, "F6"},
    {65, "F7"},
    {66, "F8"},
    {67, "F9"},
    {68, "F10"},
    {87, "F11"},
    {88, "F12"},
}};

// The display name of a listed code, or the empty text. Usable before the table is built (the
// configuration loader names keys in its messages before startup builds the table).
constexpr std::string_view ListedKeyName(uint8_t code) {
  for (const ListedKey& key : kListedKeys) {
    if (key.code == code) return key.name;
  }
  return {};
}

// Whether a player may assign the code. Usable before the table is built: the configuration
// loader checks the key codes of the file with it.
constexpr bool IsListedKeyCode(uint8_t code) { return !ListedKeyName(code).empty(); }

// The program-wide table of key texts: row 1 holds the decimal text of each listed code, row 2
// its display name, both at the column of the code; every other cell is the empty text.
// Filled once at startup by BuildKeyTable and only read afterwards.
class KeyTable {
 public:
  static constexpr int kRows = 2;
  static constexpr int kColumns = 256;

  // The cell at row 1 or 2 and the column of a key code.
  const std::string& Cell(int row, uint8_t column) const;

  // Row 2: the display name of a code; empty for an unlisted code.
  const std::string& NameOf(uint8_t code) const { return Cell(2, code); }
  // Row 1: the decimal text of a listed code ("157"); empty for an unlisted code.
  const std::string& CodeText(uint8_t code) const { return Cell(1, code); }
  // A code is listed when its row-1 text is not empty.
  bool IsListed(uint8_t code) const { return !CodeText(code).empty(); }
  // The key code that a key map entry stands for: the number written in row 1 at the entry's
  // value. Steering and key capture take codes this way; an unlisted entry has none.
  std::optional<uint8_t> KeyCodeOf(uint8_t entry) const;

 private:
  friend void BuildKeyTable(KeyTable& table);
  std::array<std::array<std::string, kColumns>, kRows> cells_;
};

// Writes row 1 and row 2 for every listed code; every other cell keeps its empty text. Running it
// again gives the same table.
void BuildKeyTable(KeyTable& table);

}  // namespace KeyMod
