/*
 * Maps the browser's keyboard events to what the game reads: held-key codes, typed character codes
 * and menu moves. One constant table, pairing each KeyboardEvent.code with a PC scan code, is the
 * only data; DomKeyCodes exposes it whole and KeyCodeFromDomCode searches it. CharCodeFromDomKey
 * and NavFromDomCode do not use the table and decide from fixed string tests alone. No function
 * keeps state, so each may be called from any event handler in any order.
 */
#include "backends/web/dom_key_codes.h"

#include "toolkit/backend.h"

namespace toolkit::web {
namespace {

// KeyboardEvent.code -> PC scan code (keys sent with the E0 prefix are + 128), the same codes
// the desktop backend reads, so a key map saved on one edition steers on the other.
constexpr DomKeyCode kDomKeyCodes[] = {
    {"Escape", 1},
    {"Digit1", 2},
    {"Digit2", 3},
    {"Digit3", 4},
    {"Digit4", 5},
    {"Digit5", 6},
    {"Digit6", 7},
    {"Digit7", 8},
    {"Digit8", 9},
    {"Digit9", 10},
    {"Digit0", 11},
    {"Minus", 12},
    {"Equal", 13},
    {"Backspace", 14},
    {"Tab", 15},
    {"KeyQ", 16},
    {"KeyW", 17},
    {"KeyE", 18},
    {"KeyR", 19},
    {"KeyT", 20},
    {"KeyY", 21},
    {"KeyU", 22},
    {"KeyI", 23},
    {"KeyO", 24},
    {"KeyP", 25},
    {"BracketLeft", 26},
    {"BracketRight", 27},
    {"Enter", 28},
    {"ControlLeft", 29},
    {"KeyA", 30},
    {"KeyS", 31},
    {"KeyD", 32},
    {"KeyF", 33},
    {"KeyG", 34},
    {"KeyH", 35},
    {"KeyJ", 36},
    {"KeyK", 37},
    {"KeyL", 38},
    {"Semicolon", 39},
    {"Quote", 40},
    {"Backquote", 41},
    {"ShiftLeft", 42},
    {"Backslash", 43},
    {"KeyZ", 44},
    {"KeyX", 45},
    {"KeyC", 46},
    {"KeyV", 47},
    {"KeyB", 48},
    {"KeyN", 49},
    {"KeyM", 50},
    {"Comma", 51},
    {"Period", 52},
    {"Slash", 53},
    {"ShiftRight", 54},
    {"NumpadMultiply", 55},
    {"AltLeft", 56},
    {"Space", 57},
    {"CapsLock", 58},
    {"F1", 59},
    {"F2", 60},
    {"F3", 61},
    {"F4", 62},
    {"F5", 63},
    {"F6", 64},
    {"F7", 65},
    {"F8", 66},
    {"F9", 67},
    {"F10", 68},
    {"NumLock", 69},
    {"ScrollLock", 70},
    {"Numpad7", 71},
    {"Numpad8", 72},
    {"Numpad9", 73},
    {"NumpadSubtract", 74},
    {"Numpad4", 75},
    {"Numpad5", 76},
    {"Numpad6", 77},
    {"NumpadAdd", 78},
    {"Numpad1", 79},
    {"Numpad2", 80},
    {"Numpad3", 81},
    {"Numpad0", 82},
    {"NumpadDecimal", 83},
    {"IntlBackslash", 86},
    {"F11", 87},
    {"F12", 88},
    {"F13", 100},
    {"F14", 101},
    {"F15", 102},
    {"KanaMode", 112},
    {"IntlRo", 115},
    {"Convert", 121},
    {"NonConvert", 123},
    {"IntlYen", 125},
    {"NumpadEqual", 141},
    {"NumpadEnter", 156},
    {"ControlRight", 157},
    {"AudioVolumeMute", 160},
    {"AudioVolumeDown", 174},
    {"AudioVolumeUp", 176},
    {"NumpadComma", 179},
    {"NumpadDivide", 181},
    {"PrintScreen", 183},
    {"AltRight", 184},
    {"Pause", 197},
    {"Home", 199},
    {"ArrowUp", 200},
    {"PageUp", 201},
    {"ArrowLeft", 203},
    {"ArrowRight", 205},
    {"End", 207},
    {"ArrowDown", 208},
    {"PageDown", 209},
    {"Insert", 210},
    {"Delete", 211},
    {"MetaLeft", 219},
    {"MetaRight", 220},
    {"ContextMenu", 221},
    {"Power", 222},
    {"Sleep", 223},
};

}  // namespace

// The span views the static table itself, so it stays valid for the whole run.
std::span<const DomKeyCode> DomKeyCodes() { return kDomKeyCodes; }

uint8_t KeyCodeFromDomCode(std::string_view dom_code) {
  // A linear search of about 120 entries, returning the first entry whose string equals dom_code.
  for (const DomKeyCode& entry : kDomKeyCodes) {
    if (entry.dom_code == dom_code) return entry.code;
  }
  // No table entry has 0 (Escape's 1 is the smallest), so 0 can only mean that the key has no
  // code.
  return 0;
}

int CharCodeFromDomKey(std::string_view key, std::string_view dom_code) {
  // Space is tested by its code because its key is " ", which the printable range below (33 to
  // 126) leaves out.
  if (dom_code == "Space") return 32;
  if (key == "Escape") return 27;
  if (key == "Enter") return 13;
  if (key == "Backspace") return 8;
  if (key == "Tab") return 9;
  if (key == "Home") return kKeyHome;
  // As the desktop reads it: the key's own character, unshifted for letters.
  if (key.size() == 1) {
    const char c = key[0];
    // A shifted letter gives its lower case: key "Q" gives 'q', 113.
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    // Any other single printable ASCII character passes as it is. Named keys such as "ArrowUp" or
    // "F1", and non-ASCII characters (more than one UTF-8 byte), are longer than one byte and give
    // 0.
    if (c >= 33 && c < 127) return c;
  }
  return 0;
}

// Tested by code, so the arrows keep their moves whatever the keyboard layout.
std::optional<Nav> NavFromDomCode(std::string_view dom_code) {
  if (dom_code == "ArrowUp") return Nav::Up;
  if (dom_code == "ArrowDown") return Nav::Down;
  if (dom_code == "ArrowLeft") return Nav::Left;
  if (dom_code == "ArrowRight") return Nav::Right;
  return std::nullopt;
}

}  // namespace toolkit::web
