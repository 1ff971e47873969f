/*
 * Tests the built key table, in which row 1 holds each listed code's decimal text and row 2 its
 * name, while unlisted columns stay empty in both rows. IsListed, KeyCodeOf and the loader's
 * IsListedKeyCode are checked to agree on every column. Further tests show that names are
 * distinct, that building twice gives the same cells and that a default-constructed table lists
 * nothing. The KeyMap tests check the default codes in slot order and show that writing one slot
 * changes only that entry.
 */
#include "input/key_table.h"

#include <gtest/gtest.h>

#include <string>

#include "model/key_map.h"

namespace {

using KeyMod::KeyTable;

// Each test gets its own table, filled in place by BuildKeyTable from a default-constructed one.
KeyTable BuiltTable() {
  KeyTable table;
  KeyMod::BuildKeyTable(table);
  return table;
}

// Names follow US key positions, so the two keys that swap on other layouts are pinned here.
TEST(KeyTableTest, NamesAndCodeTextsAtTheirColumns) {
  const KeyTable table = BuiltTable();
  struct Case {
    uint8_t code;
    const char* name;
  };
  for (const Case& c : {Case{21, "Y"}, Case{44, "Z"}, Case{157, "RCtrl"}, Case{14, "Back"},
                        Case{197, "Pause"}, Case{2, "1"}, Case{11, "0"}, Case{51, ","},
                        Case{12, "-"}, Case{82, "Num0"}, Case{88, "F12"}, Case{200, "Up"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.Cell(2, c.code), c.name);
    EXPECT_EQ(table.NameOf(c.code), c.name);
    // Row 1 is the column's code in decimal, so code 157 must read "157", exactly what
    // std::to_string gives.
    EXPECT_EQ(table.Cell(1, c.code), std::to_string(c.code));
  }
  EXPECT_EQ(table.CodeText(157), "157");
  EXPECT_EQ(table.CodeText(2), "2");
}

TEST(KeyTableTest, UnlistedCodesAreEmptyInBothRows) {
  const KeyTable table = BuiltTable();
  // Esc, Enter, Space, Home, Page Up, Page Down, Num Lock, the keypad's "-" and "+" and Enter.
  for (int code : {0, 1, 28, 57, 199, 201, 209, 69, 74, 78, 156, 255}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(table.Cell(1, code), "");
    EXPECT_EQ(table.Cell(2, code), "");
    EXPECT_FALSE(table.IsListed(code));
    EXPECT_FALSE(table.KeyCodeOf(code).has_value());
  }
}

TEST(KeyTableTest, ExactlyTheListedColumnsAreFilledAndRowOneNamesTheColumn) {
  const KeyTable table = BuiltTable();
  int listed = 0;
  for (int column = 0; column < KeyTable::kColumns; ++column) {
    SCOPED_TRACE(column);
    const bool row1 = !table.Cell(1, column).empty();
    const bool row2 = !table.Cell(2, column).empty();
    EXPECT_EQ(row1, row2) << "rows 1 and 2 must be filled for the same codes";
    EXPECT_EQ(table.IsListed(column), row1);
    // The loader validates before the table exists, so both answers must agree everywhere.
    EXPECT_EQ(KeyMod::IsListedKeyCode(column), row1);
    if (!row1) continue;
    ++listed;
    const std::string& text = table.Cell(1, column);
    // Text is non-empty here because row1 was true; with the digits-only check and stoi this makes
    // row 1 the one canonical spelling, so "057" for column 57 would fail.
    EXPECT_NE(text.front(), '0') << "no leading zeros";
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
    EXPECT_EQ(std::stoi(text), column);
    EXPECT_EQ(table.KeyCodeOf(column), column);
  }
  EXPECT_EQ(listed, KeyMod::kListedKeyCount);
  // The literal 74 pins the count, so the constant and the table cannot drift together unnoticed.
  EXPECT_EQ(listed, 74);
}

TEST(KeyTableTest, NamesAreDistinct) {
  const KeyTable table = BuiltTable();
  // Each pair is compared once, since b starts above a, and only among listed columns, because
  // unlisted names are all empty and would match.
  for (int a = 0; a < KeyTable::kColumns; ++a) {
    for (int b = a + 1; b < KeyTable::kColumns; ++b) {
      if (table.IsListed(a) && table.IsListed(b)) {
        EXPECT_NE(table.NameOf(a), table.NameOf(b)) << a << " and " << b;
      }
    }
  }
}

TEST(KeyTableTest, BuildingAgainGivesTheSameTable) {
  KeyTable table = BuiltTable();
  // The copy is taken before building again over the already filled table, so any appended or
  // shifted cell would show up below.
  const KeyTable first = table;
  KeyMod::BuildKeyTable(table);
  for (int row = 1; row <= 2; ++row) {
    for (int column = 0; column < KeyTable::kColumns; ++column) {
      EXPECT_EQ(table.Cell(row, column), first.Cell(row, column));
    }
  }
}

TEST(KeyTableTest, AnEmptyTableListsNothing) {
  const KeyTable table;
  for (int column = 0; column < KeyTable::kColumns; ++column) {
    EXPECT_FALSE(table.IsListed(column));
    EXPECT_FALSE(table.KeyCodeOf(column).has_value());
  }
}

TEST(KeyMapTest, DefaultMapsHoldListedCodesInSlotOrder) {
  const KeyTable table = BuiltTable();
  struct Case {
    int player;
    const char* up;
    const char* down;
    const char* right;
    const char* left;
  };
  // Players 2 to 4 turn right with the left-hand key of their group, as they always did.
  for (const Case& c : {Case{1, "Up", "Down", "Right", "Left"}, Case{2, "W", "S", "A", "D"},
                        Case{3, "T", "G", "F", "H"}, Case{4, "I", "K", "J", "L"}}) {
    SCOPED_TRACE(c.player);
    const KeyMod::KeyMap map = KeyMod::DefaultKeyMap(c.player);
    EXPECT_EQ(table.NameOf(map[KeyMod::kSlotUp]), c.up);
    EXPECT_EQ(table.NameOf(map[KeyMod::kSlotDown]), c.down);
    EXPECT_EQ(table.NameOf(map[KeyMod::kSlotRight]), c.right);
    EXPECT_EQ(table.NameOf(map[KeyMod::kSlotLeft]), c.left);
  }
  // The array is in slot order Up, Down, Right, Left, the same order whose names are checked
  // above.
  EXPECT_EQ(KeyMod::DefaultKeyMap(1).codes, (std::array<uint8_t, 4>{200, 208, 205, 203}));
  EXPECT_EQ(KeyMod::DefaultKeyMap(4).codes, (std::array<uint8_t, 4>{23, 37, 36, 38}));
}

TEST(KeyMapTest, SlotsWriteTheirOwnEntry) {
  KeyMod::KeyMap map = KeyMod::DefaultKeyMap(2);
  map[KeyMod::kSlotLeft] = 21;
  map[KeyMod::kSlotUp] = 21;  // the same code twice is allowed
  // Only the Up and Left entries change, while Down and Right keep player 2's defaults, which
  // shows each index writes just its own slot.
  EXPECT_EQ(map.codes, (std::array<uint8_t, 4>{21, 31, 30, 21}));
}

}  // namespace
