#pragma once
#include <string>

#include "toolkit/pads.h"

// The line a player types a room into on the network panel: a room's four letters, or
// HOST:PORT/CODE for a room on a server not set. The keyboard types, Backspace takes back, Enter
// is done and Esc gives up. A pad walks the last letter through the code's letters with the
// D-pad (Up to the next letter, Down back), adds the next with Right or A (A on a whole code is
// done), and takes one back with Left or B (B on an empty line gives up).
namespace shell {

class CodeEntry {
 public:
  enum class Outcome { kNone, kDone, kGiveUp };

  static constexpr size_t kMaxChars = 140;  // an address, a slash and a code

  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }

  // A key press's character code (13 Enter, 27 Esc, 8 Backspace). Letters are kept as capitals;
  // characters that cannot be part of an address or a code are ignored.
  Outcome Key(int char_code);
  Outcome Navigate(toolkit::Nav nav);
  Outcome PadButton(toolkit::PadButton button);

  // The room's letters typed so far (after the last '/').
  std::string CodePart() const;
  // What is typed before the code: HOST:PORT, or empty.
  std::string ServerPart() const;

 private:
  // Adds the first letter of the alphabet as a new last letter, while the code has room.
  void AddLetter();
  void StepLastLetter(int delta);
  void TakeBack();

  std::string text_;
};

}  // namespace shell
