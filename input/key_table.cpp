/*
 * BuildKeyTable writes each listed code's decimal text and name at the code's own column, and the
 * lookups read those cells back.
 */
#include "input/key_table.h"

#include <cassert>
#include <charconv>

namespace KeyMod {

const std::string& KeyTable::Cell(int row, uint8_t column) const {
  // The column needs no check: a uint8_t is always below kColumns.
  assert(row >= 1 && row <= kRows);
  return cells_[row - 1][column];
}

std::optional<uint8_t> KeyTable::KeyCodeOf(uint8_t entry) const {
  const std::string& text = CodeText(entry);
  unsigned value = 0;
  const char* end = text.data() + text.size();
  auto [last, error] = std::from_chars(text.data(), end, value);
  // An entry counts only if its whole row-1 text parses as a decimal 0 to 255, so an unlisted
  // entry's empty text gives nothing.
  if (text.empty() || error != std::errc() || last != end || value > 255) return std::nullopt;
  return static_cast<uint8_t>(value);
}

void BuildKeyTable(KeyTable& table) {
  for (const ListedKey& key : kListedKeys) {
    table.cells_[0][key.code] = std::to_string(key.code);
    table.cells_[1][key.code] = std::string(key.name);
  }
}

}  // namespace KeyMod
