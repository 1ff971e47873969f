/*
 * Tests the SDL key mapping. KeyCodeFromScancode turns one scancode into a one-byte key code, with
 * 0 meaning no code. FillKeyboardState turns SDL's per-scancode pressed array into a 256-byte
 * state in which each held key's code byte is 0x80 and every other byte is 0. ScancodeKeyCodes
 * lists the table behind both. The tests cross-check every listed key against SDL's own scancode
 * names and pin the codes of easily confused keys. They also cover unmapped, out-of-range and
 * short inputs.
 */
#include "backends/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "input/key_table.h"

namespace {

using toolkit::sdl::FillKeyboardState;
using toolkit::sdl::KeyCodeFromScancode;
using toolkit::sdl::ScancodeKeyCodes;

// The name SDL gives the key that carries each listed key's name, where the two spellings differ.
// SDL's own names are an independent check that a code sits on the right physical key.
std::string SdlNameFor(std::string_view table_name) {
  // Only names whose spelling differs from SDL's need an entry; every other name falls through to
  // the prefix rule or is returned unchanged.
  static const std::map<std::string_view, std::string> kDifferent = {
      {"Back", "Backspace"},   {"Del", "Delete"},        {"LCtrl", "Left Ctrl"},
      {"RCtrl", "Right Ctrl"}, {"LShift", "Left Shift"}, {"RShift", "Right Shift"},
  };
  if (auto it = kDifferent.find(table_name); it != kDifferent.end()) return it->second;
  // Drops the three-letter prefix, so a name such as "Num7" would become "Keypad 7".
  if (table_name.starts_with("Num")) return "Keypad " + std::string(table_name.substr(3));
  return std::string(table_name);
}

// Scans every scancode rather than stopping at the first match, so a code mapped from two
// scancodes shows up as a vector of size two.
std::vector<SDL_Scancode> ScancodesOf(uint8_t code) {
  std::vector<SDL_Scancode> found;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    if (KeyCodeFromScancode(static_cast<SDL_Scancode>(scancode)) == code) {
      found.push_back(static_cast<SDL_Scancode>(scancode));
    }
  }
  return found;
}

TEST(SdlKeymapTest, EveryListedKeyHasItsOwnScancodeNamedLikeIt) {
  std::set<SDL_Scancode> used;
  for (const KeyMod::ListedKey& key : KeyMod::kListedKeys) {
    SCOPED_TRACE(std::string(key.name));
    const std::vector<SDL_Scancode> scancodes = ScancodesOf(key.code);
    // More than one scancode would make the key ambiguous, and none would make scancodes[0]
    // invalid, so this stops the iteration.
    ASSERT_EQ(scancodes.size(), 1u) << "code " << int{key.code};
    EXPECT_EQ(SDL_GetScancodeName(scancodes[0]), SdlNameFor(key.name));
    // insert reports false when an earlier listed key already took this scancode.
    EXPECT_TRUE(used.insert(scancodes[0]).second);

    // Round trip through the state a poll delivers: that key's byte alone is set.
    std::array<Uint8, SDL_NUM_SCANCODES> sdl_state{};
    sdl_state[scancodes[0]] = 1;
    std::array<uint8_t, 256> state;
    // Nonzero filler proves that FillKeyboardState writes every one of the 256 bytes, not just the
    // pressed one.
    state.fill(0x55);  // stale bytes must not survive
    FillKeyboardState(sdl_state.data(), SDL_NUM_SCANCODES, state.data());
    for (int code = 0; code < 256; ++code) {
      EXPECT_EQ(state[code], code == key.code ? 0x80 : 0x00) << "byte " << code;
    }
  }
  // Because of the insert check above, the set can only match the list's size if every listed key
  // found a distinct scancode.
  EXPECT_EQ(used.size(), KeyMod::kListedKeys.size());
}

// The extended keys carry + 128; these are the ones most easily mixed up with their twins.
TEST(SdlKeymapTest, ExtendedAndUnlistedKeysHaveTheirPcCodes) {
  struct Case {
    SDL_Scancode scancode;
    int code;
  };
  for (const Case& c : {Case{SDL_SCANCODE_UP, 200},         Case{SDL_SCANCODE_DOWN, 208},
                        Case{SDL_SCANCODE_LEFT, 203},       Case{SDL_SCANCODE_RIGHT, 205},
                        Case{SDL_SCANCODE_INSERT, 210},     Case{SDL_SCANCODE_DELETE, 211},
                        Case{SDL_SCANCODE_END, 207},        Case{SDL_SCANCODE_HOME, 199},
                        Case{SDL_SCANCODE_PAGEUP, 201},     Case{SDL_SCANCODE_PAGEDOWN, 209},
                        Case{SDL_SCANCODE_RCTRL, 157},      Case{SDL_SCANCODE_LCTRL, 29},
                        Case{SDL_SCANCODE_PAUSE, 197},      Case{SDL_SCANCODE_KP_ENTER, 156},
                        Case{SDL_SCANCODE_RETURN, 28},      Case{SDL_SCANCODE_KP_DIVIDE, 181},
                        Case{SDL_SCANCODE_SLASH, 53},       Case{SDL_SCANCODE_RALT, 184},
                        Case{SDL_SCANCODE_LALT, 56},        Case{SDL_SCANCODE_KP_7, 71},
                        Case{SDL_SCANCODE_ESCAPE, 1},       Case{SDL_SCANCODE_SPACE, 57},
                        Case{SDL_SCANCODE_NUMLOCKCLEAR, 69}}) {
    EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
  }
}

TEST(SdlKeymapTest, KeysWithoutACodeAndOutOfRangeScancodesGiveZero) {
  for (SDL_Scancode scancode : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F24, SDL_SCANCODE_AC_BACK,
                                SDL_SCANCODE_MODE, static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)}) {
    EXPECT_EQ(KeyCodeFromScancode(scancode), 0) << int{scancode};
  }
}

TEST(SdlKeymapTest, StateHoldsEveryKeyDownAndNothingForUnmappedKeys) {
  std::array<Uint8, SDL_NUM_SCANCODES> sdl_state{};
  sdl_state[SDL_SCANCODE_A] = 1;
  sdl_state[SDL_SCANCODE_RCTRL] = 1;
  sdl_state[SDL_SCANCODE_F24] = 1;  // no code: must not light byte 0
  std::array<uint8_t, 256> state{};
  FillKeyboardState(sdl_state.data(), SDL_NUM_SCANCODES, state.data());
  std::set<int> down;
  for (int code = 0; code < 256; ++code) {
    if (state[code] != 0) down.insert(code);
  }
  // A and right Ctrl are the only keys down, and F24 adds nothing, so exactly these two bytes are
  // set.
  EXPECT_EQ(down, (std::set<int>{30, 157}));
  EXPECT_EQ(state[30], 0x80);

  // A short SDL array (fewer scancodes than SDL knows) is read only as far as it goes.
  FillKeyboardState(sdl_state.data(), SDL_SCANCODE_B, state.data());
  // A count of SDL_SCANCODE_B covers only the scancodes below B. A stays pressed, and right Ctrl,
  // which lies beyond the count, now reads as released.
  EXPECT_EQ(state[30], 0x80);
  EXPECT_EQ(state[157], 0);

  state.fill(0xFF);
  // A null array with count zero still clears the whole 256-byte state.
  FillKeyboardState(nullptr, 0, state.data());
  EXPECT_EQ(state, (std::array<uint8_t, 256>{}));
}

TEST(SdlKeymapTest, TableNamesEachScancodeOnce) {
  std::set<SDL_Scancode> seen;
  for (const auto& entry : ScancodeKeyCodes()) {
    EXPECT_TRUE(seen.insert(entry.scancode).second) << SDL_GetScancodeName(entry.scancode);
    // A zero code in the table would collide with the 0 that unmapped scancodes return.
    EXPECT_NE(entry.code, 0);
  }
}

}  // namespace
